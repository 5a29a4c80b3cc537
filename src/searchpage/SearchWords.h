// The words of a text as the search over the pages' text knows them: folded as titles are for
// the search (lower case, accents left out after NFKD, which also gives compatibility forms as
// their plain letters, and the sharp s as "ss"), and split at every character that is neither a
// letter, a mark nor a digit. A run of CJK characters gives each overlapping pair of them (a
// lone one itself), since those scripts part no words by blanks. The search page's script
// splits a query by the same rules (textWords in SearchPageScript); tests/data/search-words.tsv
// holds the cases that both must agree on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::searchpage {

enum class WordForm {
    Plain,
    // Titles and headings: a word that joins parts by the separators _ - . : / is also given
    // whole without them ("read_to_string" gives "readtostring" after its parts).
    WithCompounds,
};

// The words of the UTF-8 text Text, in their order, each as often as it stands there.
std::vector<std::string> SearchWords(std::string_view Text, WordForm Form);
// The same, added to the end of Words.
void AddSearchWords(std::string_view Text, WordForm Form, std::vector<std::string>& Words);

// Loads the case and normalisation data that ICU loads on first use, behind once-flags of its
// own that ThreadSanitizer cannot see in the uninstrumented library. Called on the walk's thread
// before any reading thread splits words, so that the load comes before every use.
void LoadWordRules();

} // namespace sarnaby::searchpage
