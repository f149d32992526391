/*
 * Each check runs a user file through the same loaders, inflaters and writer the program uses, and
 * any exception along the way turns into false.
 */
#include "engine/UserFileCheck.h"

#include "engine/CompressedText.h"
#include "engine/DictionaryEdit.h"
#include "engine/LearnDictionary.h"

#include <filesystem>
#include <fstream>

namespace Dictionary {

bool IsWholeUserWordsFile(const std::string& path)
{
    try {
        const TDictionaryFile file(path);
        if (file.Size() < kUserWordsHeadSize)
            return false;
        // Serializing the loaded image proves that the file can be written back, which its next
        // edit needs.
        SerializeUserWords(LoadUserWordsImage(file));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsWholeUserDictionary(const std::string& path)
{
    try {
        const TDictionaryFile file(path);
        if (file.Size() < kUserTableEnd || file.Read(0, kMagic.size()) != kMagic)
            return false;
        // A maker's dictionary has its table at 5 + 24 and its data relative to it: the same
        // magic, another layout.
        if (DecodeAreaOffsets(file.Read(kHeadOffsetsPos, 24)).H0 != kUserTableEnd)
            return false;
        const TEditImage image = LoadUserDictionaryImage(file);
        // Every table section must lie inside the file's bytes before any look-up reads it.
        for (const TSectionEntry& entry : image.Table)
            file.CheckRange(entry.Offset, entry.Length);
        // Only articles marked readable are inflated, but the information record is always
        // inflated.
        for (const TEditArticle& article : image.Articles)
            if (article.Readable)
                DecompressText(article.Bytes);
        DecompressText(image.InfoRecord);
        SerializeUserDictionary(image);  // also refuses an article outside the file
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace Dictionary

bool IsWholeLearningList(const std::string& path)
{
    try {
        std::error_code ec;
        // Folders and missing paths fail here without an exception; the error code is not looked
        // at.
        if (!std::filesystem::is_regular_file(path, ec))
            return false;
        TLearnDictionary store(std::filesystem::path(path).parent_path().string());
        store.LoadFromFile(path);
        // A store that marks itself Closed after loading counts as unreadable.
        if (store.Closed)
            return false;
        std::ifstream in(path, std::ios::binary);
        for (const TLearnItem& item : store.Items) {
            std::string article(static_cast<std::size_t>(item.ArticleLength), '\0');
            // Each article is read back at its recorded offset and length, so an index that points
            // past the file's end fails the read.
            in.seekg(item.ArticleOffset);
            if (!in.read(article.data(), item.ArticleLength))
                return false;
            DecompressText(article);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
