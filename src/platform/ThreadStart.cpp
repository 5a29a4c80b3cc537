/*
 * Keeps the thread-start function in a changeable table, which is restored by copying a constant
 * one over it.
 */
#include "platform/ThreadStart.h"

#include <utility>

namespace {

std::thread RealStart(std::function<void()> Body) {
    return std::thread(std::move(Body));
}

const ThreadCalls RealCalls = {RealStart};
ThreadCalls Calls = RealCalls;

} // namespace

ThreadCalls& Threads() {
    return Calls;
}

void RestoreThreadCalls() {
    Calls = RealCalls;
}
