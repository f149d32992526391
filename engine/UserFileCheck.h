// Whether a user file that comes from outside (File > Import) reads through whole as the
// program will read it: the next open, every word list and article, and the next rewrite.
// A file that fails here would show an empty or garbled dictionary or list, and its next edit
// would fail, so it must not replace the user's own. None of them throws.
#pragma once

#include <string>

namespace Dictionary {

// A user-words file (".TDE"): its table, word lists and article index agree, and a word can be
// added to it.
bool IsWholeUserWordsFile(const std::string& path);

// A user dictionary (".UDD"): the layout the program writes (magic, word lists from 1229),
// every section a letter look-up may read inside the file, every article and the information
// block inflate, and a word can be added to it.
bool IsWholeUserDictionary(const std::string& path);

}  // namespace Dictionary

// A learning list (".lst"): the store opens it, and every article inflates.
bool IsWholeLearningList(const std::string& path);
