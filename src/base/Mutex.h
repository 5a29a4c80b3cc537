// A mutex that clang's thread-safety analysis knows (-Wthread-safety, see
// scripts/check-thread-safety.sh): a field marked GUARDED_BY(m) may be touched only with m held,
// a function marked REQUIRES(m) called only so. libstdc++'s std::mutex carries no such marks,
// so fields threads share are guarded by this one. Under other compilers the marks are nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define SARNABY_THREAD_ATTRIBUTE(attribute) __attribute__((attribute))
#else
#define SARNABY_THREAD_ATTRIBUTE(attribute)
#endif

// A class whose objects are locks.
#define CAPABILITY(name) SARNABY_THREAD_ATTRIBUTE(capability(name))
// A class whose objects hold a lock from their making to their end.
#define SCOPED_CAPABILITY SARNABY_THREAD_ATTRIBUTE(scoped_lockable)
// A field touched only with the lock held.
#define GUARDED_BY(lock) SARNABY_THREAD_ATTRIBUTE(guarded_by(lock))
// A pointer whose target is touched only with the lock held.
#define PT_GUARDED_BY(lock) SARNABY_THREAD_ATTRIBUTE(pt_guarded_by(lock))
// A function called only with the locks held, which it holds again when it returns.
#define REQUIRES(...) SARNABY_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
// A function that takes the locks (this object's when none is named) and keeps them.
#define ACQUIRE(...) SARNABY_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
// A function that lets go of the locks (this object's when none is named).
#define RELEASE(...) SARNABY_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
// A function never called with the locks held: it takes them itself, or must not wait.
#define EXCLUDES(...) SARNABY_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))

namespace sarnaby::base {

class CAPABILITY("mutex") Mutex {
  public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() ACQUIRE() { mutex_.lock(); }
    void Unlock() RELEASE() { mutex_.unlock(); }

    // Lets go of the mutex until Changed is notified (or wakes spuriously), then holds it
    // again. Callers wait in a loop over what they wait for, written where they wait, so the
    // analysis sees that its fields are read with the mutex held.
    void Wait(std::condition_variable& Changed) REQUIRES(this) {
        std::unique_lock<std::mutex> held(mutex_, std::adopt_lock);
        Changed.wait(held);
        held.release(); // still held, by the caller
    }
    // The same, giving up at Deadline: false when it has passed.
    bool WaitUntil(std::condition_variable& Changed, std::chrono::steady_clock::time_point Deadline)
        REQUIRES(this) {
        std::unique_lock<std::mutex> held(mutex_, std::adopt_lock);
        const bool notified = Changed.wait_until(held, Deadline) == std::cv_status::no_timeout;
        held.release();
        return notified;
    }

  private:
    std::mutex mutex_;
};

// Holds a Mutex for its scope.
class SCOPED_CAPABILITY MutexLock {
  public:
    explicit MutexLock(Mutex& Held) ACQUIRE(Held) : held_(Held) { held_.Lock(); }
    ~MutexLock() RELEASE() { held_.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

  private:
    Mutex& held_;
};

} // namespace sarnaby::base
