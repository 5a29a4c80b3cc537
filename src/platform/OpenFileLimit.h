// The number of files the process may hold open.
#pragma once

namespace sarnaby::platform {

// Raises the soft limit of open files to the hard limit, as servers do: the walk and the page
// reads hold descriptors, and the usual soft limit of 1,024 is far below what the system allows.
// Failure leaves the limit as it was, silently: the walk is built to live within it.
void RaiseOpenFileLimit();

// How many more files the process may open now: the soft limit less the descriptors open. A
// limit that cannot be read counts as none; descriptors that cannot be counted, as the lowest
// ones only.
long FreeDescriptors();

} // namespace sarnaby::platform
