// Every interface key the program looks up exists, non-empty, in every language of the file
// built from data/lang: the keys of LangText(..., "Key") calls in the sources, and the main
// window's keys that are looked up from tables.
#include "app/InterfaceLanguage.h"
#include "data/langfile/LangFileWriter.h"
#include "engine/WideStringList.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Keys of the main window's captions, hints and messages, several of them looked up in loops.
const char* const kMainWindowKeys[] = {"File",
                                       "LearnList",
                                       "NewList",
                                       "OpenList",
                                       "AddToList",
                                       "SaveList",
                                       "SaveAs",
                                       "CloseList",
                                       "Export",
                                       "Import",
                                       "Exit",
                                       "Dictionarys",
                                       "ChangeDir",
                                       "Search",
                                       "SearchType",
                                       "SearchWord",
                                       "SearchAdvanced",
                                       "AddWord",
                                       "EditWord",
                                       "DeleteWord",
                                       "Speak",
                                       "Abbreviation",
                                       "View",
                                       "Buttons",
                                       "Dicts",
                                       "StatusBar",
                                       "Alphabet",
                                       "Learning",
                                       "Method_1",
                                       "Method_2",
                                       "Method_3",
                                       "Method_4",
                                       "Method_5",
                                       "Method_6",
                                       "Hang",
                                       "Tools",
                                       "Convert",
                                       "Settings",
                                       "UpdateNow",
                                       "NewDictionary",
                                       "Help",
                                       "Help_1",
                                       "Help_2",
                                       "Help_3",
                                       "Help_5",
                                       "ShowDictionary",
                                       "ClipTran",
                                       "FromLang",
                                       "ToLang",
                                       "Hint1",
                                       "Hint2",
                                       "Hint3",
                                       "Hint4",
                                       "Hint5",
                                       "Hint6",
                                       "Hint7",
                                       "Hint8",
                                       "Hint9",
                                       "EditList",
                                       "LoadList",
                                       "DeleteItem",
                                       "Title",
                                       "HelpFile",
                                       "MessageCaption",
                                       "OK",
                                       "Cancel",
                                       "Name",
                                       "MsgInstallComleate",
                                       "MsgDictExist",
                                       "MsgDictRedy",
                                       "MsgStillUpdating",
                                       "MsgUpdating",
                                       "MsgStopUpdate",
                                       "MsgUpdateVer",
                                       "MsgUpdateQu",
                                       "MsgNoUpdate",
                                       "MsgStartUpdate",
                                       "MsgOnlyAdminMayDoThis",
                                       "MsgSaveList",
                                       "MsgIncorectList",
                                       "MsgDeleteWord",
                                       "MsgSetCDROMDrive",
                                       "MsgCorectCD",
                                       "MsgLoadList",
                                       "MsgWordExist",
                                       "MsgWrongWord",
                                       "MsgFillAllFields",
                                       "MsgFileExist",
                                       "MsgCorectKeys",
                                       "MsgRemoveDict",
                                       "MsgRemoveSoundDir",
                                       "MsgCopySuccess",
                                       "MaxDelicateTime"};

// Keys the update thread looks up through its window's text function.
const char* const kUpdateKeys[] = {"MsgUpdateError", "MsgUpdateStatus", "MsgUpdateTooLarge", "MsgUpdateTransfer",
                                   "MsgUpdateSave"};

// The arguments of the call whose "(" is at Open, split at top-level commas; empty when the
// call is not closed.
std::vector<std::string> CallArguments(const std::string& text, size_t open)
{
    // The list starts with one empty argument so the first characters have somewhere to go, and
    // each comma at depth 1 opens the next one. For example, `LangText(s, "A,B")` gives {"s", "
    // \"A,B\""}: the comma inside the quotes is copied with the literal, and the closing ")" ends
    // the call.
    std::vector<std::string> args(1);
    int depth = 0;
    // The loop starts on the opening bracket itself, which takes the depth from 0 to 1; commas
    // only split at that depth.
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        // String and character literals are copied whole, so commas and brackets inside them are
        // never counted. A backslash skips the next character, so an escaped quote does not end
        // the literal.
        if (c == '"' || c == '\'') {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            // The quotes stay in the argument. ScanKeys depends on them to tell a literal key from
            // a variable or an expression.
            args.back() += text.substr(start, i - start + 1);
            continue;
        }
        // Only the outermost bracket is left out of the text. In `LangText(f(a, b), "K")` the
        // inner comma is at depth 2, so it stays inside the first argument.
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ == 0)
                continue;
        } else if (c == ')' || c == ']' || c == '}') {
            // Brackets are counted, not matched by kind. The bracket that brings the depth back to
            // 0 ends the call and is not appended.
            if (--depth == 0)
                return args;
        } else if (c == ',' && depth == 1) {
            args.emplace_back();
            continue;
        }
        args.back() += c;
    }
    // If the text ends before the depth returns to 0, the result is empty. ScanKeys then skips the
    // call, because the result does not have two arguments.
    return {};
}

// Strips spaces, tabs and line ends from both ends. For example, "\n  \"Multi\"" becomes
// "\"Multi\"".
std::string Trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    const size_t e = s.find_last_not_of(" \t\r\n");
    // Text that is all whitespace gives npos for b, and e is then npos too. The check returns an
    // empty string before substr could use those values.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Key -> first place of every LangText(..., "Key") in the sources under Folders.
std::map<std::string, std::string> ScanKeys(const fs::path& root, std::initializer_list<const char*> folders)
{
    // The map is sorted and emplace never overwrites. A key found several times keeps the file
    // where it was found first, and the report of missing keys comes out in key order.
    std::map<std::string, std::string> keys;
    for (const char* folder : folders) {
        // The error_code overloads keep the walk from throwing. A folder that does not exist, such
        // as "components" in the scanner test, just yields no files.
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            // Only .cpp and .h files are read; every other file in the tree is passed over.
            if (p.extension() != ".cpp" && p.extension() != ".h")
                continue;
            std::ifstream in(p, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The next search starts at at + 8, the length of "LangText", so each occurrence is
            // examined once.
            for (size_t at = text.find("LangText"); at != std::string::npos; at = text.find("LangText", at + 8)) {
                // A letter, digit or underscore just before the name means it ends a longer
                // identifier, such as MyLangText, which is not the function. "->" or a space does
                // not block a match.
                if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
                    continue;
                // Any whitespace, including line breaks, may stand between the name and "(". A
                // name followed by anything else, such as a longer identifier, is not a call.
                const size_t open = text.find_first_not_of(" \t\r\n", at + 8);
                if (open == std::string::npos || text[open] != '(')
                    continue;
                const std::vector<std::string> args = CallArguments(text, open);
                // Only calls with exactly two arguments count. Other overloads and unclosed calls
                // are left out.
                if (args.size() != 2)
                    continue;
                // A declaration with two parameters also passes the count check. It is dropped
                // here because its second argument is not a quoted literal.
                const std::string key = Trimmed(args[1]);
                // Only a literal key counts. Its text between the quotes is taken as it is,
                // without unescaping, and its place is the path relative to the root.
                if (key.size() >= 2 && key.front() == '"' && key.back() == '"')
                    keys.emplace(key.substr(1, key.size() - 2), fs::relative(p, root).string());
            }
        }
    }
    return keys;
}

}  // namespace

// The sample holds three LangText names. "MyLangText" must be skipped, and the call split over
// three lines must be found, so exactly two keys are expected.
TEST(InterfaceKeysTest, TheScannerFindsKeysOfLangTextCalls)
{
    const std::string text = "x = LangText(fLex->LangStrings(), \"Title\");\nMyLangText(s, \"No\");\n"
                             "LangText(\n  strings,\n  \"Multi\")";
    // The first "(" belongs to the first call. The "()" after LangStrings is at depth 2, so it
    // does not end the call, and the call has two arguments.
    EXPECT_EQ(CallArguments(text, text.find('(')).size(), 2u);
    QTemporaryDir dir;
    fs::create_directories(fs::path(dir.path().toStdString()) / "app");
    std::ofstream(fs::path(dir.path().toStdString()) / "app" / "W.cpp") << text;
    // The temporary tree has no "components" folder, so this also shows that a missing folder is
    // skipped without an error.
    const auto keys = ScanKeys(dir.path().toStdString(), {"app", "components"});
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys.count("Title"));
    EXPECT_TRUE(keys.count("Multi"));
}

TEST(InterfaceKeysTest, EveryKeyTheProgramLooksUpIsInEveryLanguage)
{
    // The scan reads the real source tree, whose path comes from LEXORA_SOURCE_DIR.
    const fs::path root = LEXORA_SOURCE_DIR;
    std::map<std::string, std::string> keys = ScanKeys(root, {"app", "components", "tools/windows"});
    // A key already found in the sources keeps its source file as its place; the tables only add
    // keys the scan did not find.
    for (const char* key : kMainWindowKeys)
        keys.emplace(key, "main window table");
    for (const char* key : kUpdateKeys)
        keys.emplace(key, "update thread");

    // The language file is built from data/lang in the same way the program's file is built. If a
    // source cannot be built, FAIL reports its message and ends the test.
    LangFile::TLangSources sources;
    sources.AddFolder(root / "data" / "lang");
    std::string file;
    try {
        file = LangFile::BuildLangFile(sources);
    } catch (const LangFile::ELangSourceError& e) {
        FAIL() << "data/lang: " << e.what();
    }
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/LangItf.lng";
    // The file is written in binary mode, so its bytes reach LoadInterfaceLanguage unchanged.
    std::ofstream(path, std::ios::binary) << file;

    // Each language is loaded by its Id from the file just built. A language that cannot be loaded
    // stops the test at once.
    for (const LangFile::TLanguage& language : LangFile::Languages()) {
        TWideStringList strings;
        ASSERT_TRUE(LoadInterfaceLanguage(path, language.Id, strings)) << language.Code;
        std::string missing;
        // The key is widened character by character into UTF-16, which assumes plain ASCII keys. A
        // key that is absent and a key with an empty value are both reported as missing.
        for (const auto& [key, place] : keys)
            if (strings.GetValue(std::u16string(key.begin(), key.end())).empty())
                missing += "  " + key + " (" + place + ")\n";
        // One failure per language lists every missing key with the file or table that asked for
        // it.
        EXPECT_EQ(missing, "") << language.Code << " lacks:\n" << missing;
    }
}
