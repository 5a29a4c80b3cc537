// The registry, kept as one file per root in the registry editor's export text format.
#pragma once

enum class RegRoot {
    LocalMachine, // HKEY_LOCAL_MACHINE.reg
    CurrentUser,  // HKEY_CURRENT_USER.reg
};
