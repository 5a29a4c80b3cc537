// The user's language: the locale of the environment and the catalogue of the program's texts.
#pragma once

namespace sarnaby::platform {

// Takes the environment's locale for every category and binds the texts' domain to its
// catalogues: those of the build tree, in "locale" beside the executable, else those of the
// installed tree (share/locale two levels above libexec/sarnaby/).
void UseUsersLanguage();

} // namespace sarnaby::platform
