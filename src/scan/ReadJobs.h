// How many pages are read at once: the walk's own thread and worker threads beside it.
#pragma once

#include <string_view>

// 1 reads on the walk's own thread, N on N threads. 0 (the start value) takes SARNABY_JOBS,
// else one for each online CPU.
void SetReadJobs(int Jobs);
int ReadJobs();
// A number of jobs written as text: a whole number from 1 to 256, else 0.
int ReadJobsFromText(std::string_view Text);
