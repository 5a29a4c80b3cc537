// The number of files the process may hold open.
#pragma once

// Raises the soft limit of open files to the hard limit, as servers do: the walk and the page
// reads hold descriptors, and the usual soft limit of 1,024 is far below what the system allows.
// Failure leaves the limit as it was, silently: the walk is built to live within it.
void RaiseOpenFileLimit();
