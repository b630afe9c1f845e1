#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The console's own INI reader and writer for "config.ini". It keeps the whole parsed file, so
// keys the program does not know are written back unchanged.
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
    void setValue(const std::string &section, const std::string &key, const std::string &value);

    // Replaces the whole file (atomically) with the sections in the order first seen. -1 when
    // writing fails or the last load failed to parse.
    int save(const std::string &path) const;
    std::string serialize() const;

    const std::string &path() const { return m_path; }

private:
    struct Section
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    Section *findSection(const std::string &name);
    const Section *findSection(const std::string &name) const;

    mutable std::mutex m_mutex;
    std::vector<Section> m_sections;
    std::string m_path;
    bool m_parseFailed = false;
};
