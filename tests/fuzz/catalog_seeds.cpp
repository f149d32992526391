// Writes a small seed corpus for the catalog fuzz target: a catalogue, a language table,
// learning lists and dictionary heads with information blocks, each behind its selector byte.
#include "engine/CompressedText.h"
#include "engine/DictManager.h"
#include "engine/LearnDictionary.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Returns the file's bytes unchanged; binary mode keeps line ends as they are, which matters for
// the catalogue and list files copied into seeds.
std::string ReadAll(const fs::path& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Writes value little-endian into width bytes that must already exist in bytes, lowest byte first,
// because it assigns rather than appends; value 1229 with width 8 at offset 5 puts 0xCD, 0x04 and
// six zero bytes at offsets 5 to 12.
void PutInt(std::string& bytes, std::size_t at, long long value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>((static_cast<unsigned long long>(value) >> (8 * i)) & 0xFF);
}

// Builds a zero-filled 1229-byte head that begins with "01.01" and writes the values in which the
// two layouts differ. The compressed information text is appended right after the head, and the
// length stored at offset 1189 is the compressed size, so the head always describes the record
// that follows it.
std::string Dictionary(const std::string& info, bool userLayout)
{
    std::string bytes = "01.01";
    bytes.resize(1229, '\0');
    PutInt(bytes, 5, userLayout ? 1229 : 24, 8);
    const std::string record = CompressText(info);
    bytes[1181] = '#';
    PutInt(bytes, 1185, userLayout ? 1229 : 1229 - 37, 4);
    PutInt(bytes, 1189, static_cast<long long>(record.size()), 4);
    return bytes + record;
}

// Each seed is its selector byte followed by the payload; trunc lets a rerun overwrite an earlier
// seed of the same name.
void Seed(const fs::path& corpus, const std::string& name, char selector, const std::string& bytes)
{
    std::ofstream out(corpus / name, std::ios::binary | std::ios::trunc);
    out.put(selector);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: seeds_catalog <corpus folder>\n";
        return 2;
    }
    const fs::path corpus = argv[1];
    fs::create_directories(corpus);
    // Scratch files for installing and for the learning list go to this subfolder, which is
    // removed at the end so that only seeds stay in the corpus.
    const fs::path work = corpus / ".work";
    fs::create_directories(work);

    const std::string maker =
        Dictionary("01.01#0#1#today#English-German#FreeDict#@X1#TavorLanguage#ENGGER#eng-ger.TDD#Sounds#", false);
    const std::string user = Dictionary("01.01#0#2#today#Mine#Me#Ivy_Crate#General#RUSRUS#mine.UDD#", true);
    Seed(corpus, "install-tdd", 3, maker);
    Seed(corpus, "install-udd", 4, user);

    {
        // The temporary streams are flushed and closed at the end of each statement, so the files
        // are complete before InstallDictionary reads them.
        std::ofstream(work / "a.TDD", std::ios::binary) << maker;
        std::ofstream(work / "b.UDD", std::ios::binary) << user;
        TDictManager manager((work / "DICTIONARYS.DNT").string());
        manager.InstallDictionary((work / "a.TDD").string());
        manager.InstallDictionary((work / "b.UDD").string());
        Seed(corpus, "catalogue", 0, ReadAll(work / "DICTIONARYS.DNT"));
    }

    // Twenty-one records of 60 bytes each: a 2-byte number i+1, then the three-letter code twice,
    // each after a length byte of 3, then the name after its length byte. Codes and names cycle
    // through three languages, so record 4 is number 5, "GER", "GER", a length of 6 and "German".
    std::string table(21 * 60, '\0');
    const char* names[] = {"English", "German", "Russian"};
    const char* codes[] = {"ENG", "GER", "RUS"};
    for (int i = 0; i < 21; ++i) {
        PutInt(table, i * 60, i + 1, 2);
        const std::string code = codes[i % 3], name = names[i % 3];
        table[i * 60 + 2] = 3;
        table.replace(i * 60 + 3, 3, code);
        table[i * 60 + 6] = 3;
        table.replace(i * 60 + 7, 3, code);
        table[i * 60 + 10] = static_cast<char>(name.size());
        table.replace(i * 60 + 11, name.size(), name);
    }
    Seed(corpus, "language-table", 1, table);

    {
        TLearnDictionary store(work.string());
        store.SetLanguagePair("ENGGER");
        store.NewList();
        // The list file is read after NewList and again after the three words, one of them outside
        // ASCII, which gives an empty seed and a filled seed from one store.
        Seed(corpus, "list-empty", 2, ReadAll(store.ListFileName));
        store.AddWord(10, u"house", "{\\rtf1 Haus}");
        store.AddWord(11, u"tree", "{\\rtf1 Baum}");
        store.AddWord(12, u"\u0434\u043e\u043c", "{\\rtf1 dom}");
        Seed(corpus, "list-three", 2, ReadAll(store.ListFileName));
    }
    fs::remove_all(work);
    return 0;
}
