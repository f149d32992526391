// Adding, deleting and editing words of a user dictionary (".UDD"). Under the folder's lock the
// file is read as it is on disk now (another program may have changed it since this object
// opened it), and the whole new file is written under a temporary name and renamed into place;
// the object then reads it again. On any failure the old file stays and the object reads it
// again.
#include "engine/CompressedText.h"
#include "engine/Dictionary.h"
#include "engine/DictionaryEdit.h"
#include "platform/FileLock.h"
#include "engine/WideStringList.h"

using namespace Dictionary;

namespace {

// The sorted search of a word list: the first equal word met, else the insertion point.
bool FindSorted(const std::vector<std::u16string>& lines, const std::u16string& w, std::size_t& index)
{
    const Platform::LCID lcid = Platform::UserDefaultLCID();
    int at = 0;
    const bool found = SortedSearch(
        static_cast<int>(lines.size()), [&](int i) { return WideCompare(lines[static_cast<std::size_t>(i)], w, lcid); },
        false, at);
    index = static_cast<std::size_t>(at);
    return found;
}

}  // namespace

// Change returns Done to go on with the rewrite, any other result to give up.
template <typename Change> static AddWordResult RewriteUserDictionary(TUserDictionary& d, Change&& change)
{
    AddWordResult result = WordResult::Done;
    try {
        const Platform::TFileLock lock = Platform::TFileLock::ForRewrite(d.FileName);
        Platform::TSafeFile temp(d.FileName);
        TEditImage image = LoadUserDictionaryImage(TDictionaryFile(d.FileName));
        result = change(image);
        if (result == WordResult::Done) {
            temp.Write(SerializeUserDictionary(image));
            temp.Commit();
        }
    } catch (...) {
        result = ResultOfException(std::current_exception());
    }
    // Success or not, the object describes the file that is on disk now.
    d.CommitRewrite();
    return result;
}

AddWordResult TUserDictionary::AddWord(const std::u16string& word, const std::string& article)
{
    if (word.empty() || HasLineBreak(word))
        return WordResult::OtherFailure;
    const char16_t l = UpCaseLetter(word[0]);
    const std::u16string w = TrimWord(word);
    return RewriteUserDictionary(*this, [&](TEditImage& image) {
        const int section = image.FindUsed(l);
        if (section < 0)
            throw EWrongLanguage("Wrong language");
        std::vector<std::u16string>& lines = image.Lines[section];
        std::size_t p = 0;
        if (FindSorted(lines, w, p))
            throw EWordExist("Word Exist");
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(p), w);
        const std::size_t newIndex = static_cast<std::size_t>(image.FirstIndexOf(section)) + p;
        image.Articles.insert(image.Articles.begin() + static_cast<std::ptrdiff_t>(newIndex),
                              TEditArticle{CompressText(article), kAppendedPlace, true});
        return WordResult::Done;
    });
}

AddWordResult TUserDictionary::DeleteWord(const std::u16string& word)
{
    return RewriteUserDictionary(*this, [&](TEditImage& image) {
        int section = 0;
        std::int32_t index = 0;
        if (!image.FindWord(word, section, index))
            return WordResult::WordMissing;
        image.DeleteWord(section, index);
        return WordResult::Done;
    });
}

AddWordResult TUserDictionary::EditWord(const std::u16string& word, const std::string& article)
{
    return RewriteUserDictionary(*this, [&](TEditImage& image) {
        int section = 0;
        std::int32_t index = 0;
        if (!image.FindWord(word, section, index))
            return WordResult::WordMissing;
        TEditArticle& a = image.ArticleOf(section, index);
        a.Bytes = CompressText(article);
        a.Readable = true;
        return WordResult::Done;
    });
}
