/*
 * Builds the byte strings that the package tests install or break. DictionaryBytes writes a
 * three-word dictionary with TTddWriter into a temporary folder and reads it back. CabinetBytes
 * lays the given files under a temporary folder and runs the external gcab tool over them.
 * PackageBytes joins a dictionary, a cabinet and an 8-byte trailer. Patched alters such bytes in
 * place, InstallWaitingForItsRecord runs a TPackageInstall in a killable child, and Snapshot
 * captures a folder for before-and-after comparison.
 */
#include "tests/app/PackageTestSupport.h"

#include "app/PackageInstall.h"
#include "data/tddwriter/TddWriter.h"

#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace PackageTest {

// Section A holds apple and arm and section C holds cat, each with a minimal RTF article; the
// number is stored as its decimal text, so 7 gives "7".
std::string DictionaryBytes(const std::string& fileName, int number)
{
    TddWriter::TTddWriter w;
    const int a = w.AddSection(u'A');
    w.AddWord(a, u"apple", "{\\rtf1\\ansi apple - pomme\\par}");
    w.AddWord(a, u"arm", "{\\rtf1\\ansi arm - bras\\par}");
    const int c = w.AddSection(u'C');
    w.AddWord(c, u"cat", "{\\rtf1\\ansi cat - chat\\par}");
    Dictionary::TDictionaryInfo info;
    info.Number = std::to_string(number);
    info.Name = "English-French (test)";
    info.Description = "Test";
    info.ShellTag = "@X1";
    info.KindKey = "TavorLanguage";
    info.LanguagePair = "ENGFRE";
    info.FileName = fileName;
    info.Sounds = "Sounds";
    w.SetInfo(info);
    Dictionary::TDescriptionData description;
    // The letter links name the same two sections, A and C, that were added above.
    description.LetterLinks = u"A,14,C,14,";
    w.SetDescription(description);
    w.SetEdition(0);
    // The temporary folder is removed when the function returns, so the file is read into memory
    // first.
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/x.TDD";
    w.Write(path);
    return ReadFile(path);
}

// Throws runtime_error carrying gcab's error output when gcab does not finish within 30 seconds or
// exits with a non-zero code. Because root is the working directory, the cabinet stores relative
// names such as "sub/a.txt".
std::string CabinetBytes(const std::map<std::string, std::string>& files)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/files";
    QStringList args{"-c", "-z", dir.path() + "/out.cab"};
    // A std::map iterates in name order, so the files are passed to gcab sorted by name.
    for (const auto& [name, content] : files) {
        WriteFile(root + "/" + name, content);
        args << QString::fromStdString(name);
    }
    QProcess gcab;
    gcab.setWorkingDirectory(QString::fromStdString(root));
    gcab.start("gcab", args);
    if (!gcab.waitForFinished(30000) || gcab.exitCode() != 0)
        throw std::runtime_error("gcab failed: " + gcab.readAllStandardError().toStdString());
    return ReadFile(dir.path().toStdString() + "/out.cab");
}

// The trailer is written low byte first: 300 (0x12C) gives 2C 01 00 00 00 00 00 00. A negative
// trailer is cast to unsigned, so -1 gives eight FF bytes.
std::string PackageBytes(const std::string& dictionary, const std::string& cabinet, std::int64_t trailer)
{
    std::string out = dictionary + cabinet;
    auto value = static_cast<std::uint64_t>(trailer);
    for (int i = 0; i < 8; ++i, value >>= 8)
        out += static_cast<char>(value & 0xFF);
    return out;
}

std::string PackageBytes(const std::string& dictionary, const std::string& cabinet)
{
    // The default trailer is the dictionary's length, which is the offset at which the cabinet
    // starts.
    return PackageBytes(dictionary, cabinet, static_cast<std::int64_t>(dictionary.size()));
}

// Equal lengths keep every later offset in place. Throws invalid_argument when the lengths differ
// or when from does not occur.
std::string Patched(std::string bytes, const std::string& from, const std::string& to)
{
    if (from.size() != to.size())
        throw std::invalid_argument("patch of another length");
    bool found = false;
    // The search resumes one byte after each match's start.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
        bytes.replace(at, to.size(), to);
        found = true;
    }
    if (!found)
        throw std::invalid_argument("nothing to patch: " + from);
    return bytes;
}

TestFiles::TKilledWriter InstallWaitingForItsRecord(const std::string& package, const std::string& dataDir)
{
    // The child calls stop only when Prepare succeeds. dataDir is joined without a separator, so
    // it must end in "/".
    return TestFiles::TKilledWriter([package, dataDir](auto&& stop) {
        TPackageInstall install(package, dataDir, dataDir + "DICTIONARYS.DNT");
        if (install.Prepare().Ok())
            stop();
    });
}

// A missing folder gives an empty map. Keys are paths relative to folder, so two snapshots are
// equal only when both the layout and the file bytes match.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> all;
    if (!fs::exists(folder))
        return all;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        all[name] = e.is_directory() ? "<dir>" : ReadFile(e.path().string());
    }
    return all;
}

}  // namespace PackageTest
