// What every test program does around its tests; each main installs it.
#pragma once

namespace sarnaby::test {

// Makes every test end with the real calls back in Fs() and Threads(), whatever it replaced and
// however it ended (a failed assertion, an exception), so no replaced call reaches the next test.
// Call once, after InitGoogleTest.
void InstallTestListeners();

} // namespace sarnaby::test
