#pragma once

#include <mutex>
#include <string>
#include <vector>

// The console's own INI reader and writer for "config.ini". It keeps every line of the file as
// it was read, so a save changes only the keys the console set: other lines (values with
// blanks, comments, sections and keys it does not know, CR LF line ends) go back byte for byte.
//
// Format: leading blanks and tabs are skipped; empty lines and lines starting with '#' or ';' are
// ignored; "[name]" (blanks allowed around the name) opens or reuses a section; a key line is
// name, optional blanks, '=', optional blanks, value, and the value ends at the first blank, tab,
// CR or LF. A key line before any section, a line without '=' or a malformed section line fails
// the whole read.
class OrvIniFile
{
public:
    static constexpr size_t kMaxLine = 4096;

    // The process-wide instance used for the login settings.
    static OrvIniFile &instance();

    OrvIniFile() = default;

    // 0 on success, -1 when the file cannot be opened or is malformed. After a failed parse the
    // file is marked unwritable: writing back a half-read file would lose the rest of it.
    int load(const std::string &path);
    int parse(const std::string &text); // the same rules on text in memory

    bool value(const std::string &section, const std::string &key, std::string *out) const;
    // A key that already reads as value keeps its line untouched. Otherwise its (last) line
    // becomes "key=value"; a new key goes after the last key of its section, a new section at
    // the end of the file.
    void setValue(const std::string &section, const std::string &key, const std::string &value);

    // Replaces the whole file (atomically) with the lines as read and set. -1 when writing
    // fails or the last load failed to parse.
    int save(const std::string &path) const;
    std::string serialize() const;

    const std::string &path() const { return m_path; }

private:
    struct Line
    {
        std::string raw;  // the bytes as read (or as set), line end included
        std::string eol;  // the line end within raw: "\r\n", "\n" or "" (last line, cut line)
        int section = -1; // index into m_sections of the section the line stands in
        bool header = false;
        bool isKey = false;
        std::string key;
        std::string value; // as the reader sees it
    };
    int findSection(const std::string &name) const;
    int findKey(int section, const std::string &key) const;
    std::string newline() const;

    mutable std::mutex m_mutex;
    std::vector<std::string> m_sections; // names, in the order first seen
    std::vector<Line> m_lines;
    std::string m_path;
    bool m_parseFailed = false;
};
