/*
 * Reads the update server's name=value version list and turns its values into checked results:
 * whether the offered version is newer, a bare installer file name and a bounded installer size.
 * It also builds the list and download addresses from a server address. VersionListValue pulls out
 * raw values, the other functions validate them, and the URL builders share TrimServer so the path
 * joins with a single slash.
 */
#include "app/UpdateVersionList.h"

#include "platform/Http.h"

#include <cctype>

std::string VersionListValue(std::string_view list, std::string_view name)
{
    std::size_t at = 0;
    // Using <= lets a last line without a newline still be read; an empty list is scanned as one
    // empty line.
    while (at <= list.size()) {
        std::size_t end = list.find('\n', at);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view line = list.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t eq = line.find('=');
        // The text before '=' must be exactly as long as Name before the characters are compared
        // case-insensitively.
        if (eq != std::string_view::npos && eq == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < eq && same; ++i)
                same = std::toupper(static_cast<unsigned char>(line[i]))
                    == std::toupper(static_cast<unsigned char>(name[i]));
            if (same)
                return std::string(line.substr(eq + 1));
        }
        // When end is list.size(), at becomes size + 1 and the loop ends.
        at = end + 1;
    }
    return {};
}

namespace {

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The digits of the decimal number in Text without its leading zeros ("" for zero); nothing
// when Text is not a number.
std::optional<std::string_view> Digits(std::string_view text)
{
    text = TrimSpaces(text);
    if (text.empty())
        return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    // Dropping leading zeros makes equal numbers equal strings, e.g. " 007 " gives "7".
    while (!text.empty() && text.front() == '0')
        text.remove_prefix(1);
    return text;
}

// Compares two results of Digits as the numbers they are: negative, zero or positive.
int CompareNumbers(std::string_view a, std::string_view b)
{
    // Without leading zeros, more digits means a larger number: "10" against "3" gives 1 before
    // any character is compared.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

bool IsNewerVersion(const std::string& major, const std::string& minor)
{
    const std::optional<std::string_view> theirMajor = Digits(major);
    const std::optional<std::string_view> theirMinor = Digits(minor);
    if (!theirMajor || !theirMinor)
        return false;
    // The own version constants are digits, so dereferencing Digits for them cannot fail.
    const int byMajor = CompareNumbers(*theirMajor, *Digits(kOwnVersionMajor));
    // For example, "3" and "10" against 3.2: the majors tie, and "10" is longer than "2", so the
    // result is newer.
    return byMajor > 0 || (byMajor == 0 && CompareNumbers(*theirMinor, *Digits(kOwnVersionMinor)) > 0);
}

std::string InstallerFileName(std::string_view file)
{
    // Either separator counts, so "a/b\\setup.exe" keeps only "setup.exe".
    const std::size_t slash = file.find_last_of("/\\");
    if (slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    if (file.empty() || file == "." || file == "..")
        return {};
    for (const char c : file)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return {};
    return std::string(file);
}

std::optional<std::int64_t> InstallerFileSize(std::string_view text)
{
    text = TrimSpaces(text);
    // Twelve digits at most keeps value * 10 far below the int64 range before the limit check.
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Zero is refused as well as anything over kInstallerLimit.
    if (value < 1 || value > kInstallerLimit)
        return std::nullopt;
    return value;
}

std::string TrimServer(std::string server)
{
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server;
}

std::string VersionListUrl(const std::string& server)
{
    return TrimServer(server) + kVersionListPath;
}

std::string DownloadUrl(const std::string& server, const std::string& name, const std::string& org,
                        const std::string& version, const std::string& file)
{
    using Platform::UrlEscape;
    return TrimServer(server) + kDownloadPath + "?name=" + UrlEscape(name) + "&org=" + UrlEscape(org)
        + "&ver=" + UrlEscape(version) + "&file=" + UrlEscape(file);
}
