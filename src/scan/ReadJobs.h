// How many pages are read at once: the walk's own thread and worker threads beside it.
#pragma once

#include <string_view>

namespace sarnaby::scan {

// Requested (1 to 256) when it is given; 0 takes SARNABY_JOBS, else one for each CPU the process
// may use (platform::UsableCpus), at most 4. 1 reads on the walk's own thread, N on N threads.
int ReadJobs(int Requested);
// A number of jobs written as text: a whole number from 1 to 256, else 0.
int ReadJobsFromText(std::string_view Text);

} // namespace sarnaby::scan
