/*
 * Holds an INI file as a list of lines, each keeping its raw bytes, its line end, its section
 * index and, for key lines, the parsed key and value. load reads the file and hands the text to
 * parse, which rebuilds both lists; value and setValue look up and edit the lines, and save writes
 * their concatenated raw bytes. Public calls other than path() take the mutex, and the private
 * finders expect it held. A failed parse keeps the lines read so far and blocks save until the
 * next load or parse clears the flag.
 */
#include "OrvIniFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

OrvIniFile &OrvIniFile::instance()
{
    static OrvIniFile *ini = new OrvIniFile; // never destroyed
    return *ini;
}

int OrvIniFile::findSection(const std::string &name) const
{
    // Names compare exactly, so "[Setting]" and "[setting]" are two sections.
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

// The index of the key's line in m_lines, -1 when absent. The last line of a key wins, as in
// the reader.
int OrvIniFile::findKey(int section, const std::string &key) const
{
    // i-- > 0 tests before decrementing, so the loop also ends cleanly on an empty list.
    for (size_t i = m_lines.size(); i-- > 0;) {
        const Line &l = m_lines[i];
        if (l.isKey && l.section == section && l.key == key)
            return static_cast<int>(i);
    }
    return -1;
}

// New lines follow the file's own line ends.
std::string OrvIniFile::newline() const
{
    // The first line that has an end decides; an empty file or a single unterminated line falls
    // back to "\n".
    for (const Line &l : m_lines) {
        if (!l.eol.empty())
            return l.eol;
    }
    return "\n";
}

int OrvIniFile::load(const std::string &path)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_path = path;
    }
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With both lists empty every later value lookup misses, so callers keep their defaults.
        m_sections.clear();
        m_lines.clear();
        m_parseFailed = false; // a missing file may be created by the first save
        return -1;
    }
    return parse(file.readAll().toStdString());
}

int OrvIniFile::parse(const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sections.clear();
    m_lines.clear();
    m_parseFailed = false;
    int current = -1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        // A line longer than the reader's buffer is read as several lines.
        const size_t len = std::min(eol - pos, kMaxLine - 1);
        const bool cut = len < eol - pos;
        Line entry;
        // raw keeps the '\n' so serialize reproduces the file, while line below leaves it out; a
        // '\r' stays in line.
        entry.raw = text.substr(pos, cut || eol == text.size() ? len : len + 1);
        if (!cut && eol < text.size())
            entry.eol = len > 0 && text[pos + len - 1] == '\r' ? "\r\n" : "\n";
        std::string line = text.substr(pos, len);
        pos += entry.raw.size();
        entry.section = current;

        const size_t i = line.find_first_not_of(" \t");
        if (i != std::string::npos)
            line.erase(0, i);
        if (i == std::string::npos || line[0] == '\r' || line[0] == '#' || line[0] == ';') {
            m_lines.push_back(std::move(entry));
            continue;
        }
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close == std::string::npos) {
                m_parseFailed = true;
                return -1;
            }
            // For "[ Setting ]" the name is trimmed to "Setting"; text after ']' is ignored.
            std::string name = line.substr(1, close - 1);
            const size_t b = name.find_first_not_of(" \t");
            const size_t e = name.find_last_not_of(" \t");
            name = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
            if (name.empty()) {
                m_parseFailed = true;
                return -1;
            }
            // A repeated header reuses its index, so keys from both blocks share one section.
            current = findSection(name);
            if (current < 0) {
                m_sections.push_back(name);
                current = static_cast<int>(m_sections.size()) - 1;
            }
            entry.section = current;
            entry.header = true;
            m_lines.push_back(std::move(entry));
            continue;
        }
        // The name must be followed only by blanks and then '=': "Port = 80" passes, "a b=1" fails
        // because the first non-blank after "a" is "b", and "=1" fails with nameEnd 0.
        const size_t nameEnd = line.find_first_of(" \t=");
        const size_t eq = line.find('=');
        if (current < 0 || eq == std::string::npos || nameEnd == 0 ||
            line.find_first_not_of(" \t", nameEnd) != eq) {
            m_parseFailed = true;
            return -1;
        }
        entry.isKey = true;
        entry.key = line.substr(0, nameEnd);
        const size_t vb = line.find_first_not_of(" \t", eq + 1);
        if (vb != std::string::npos) {
            const size_t ve = line.find_first_of(" \t\r\n", vb);
            entry.value = line.substr(vb, ve == std::string::npos ? std::string::npos : ve - vb);
        }
        m_lines.push_back(std::move(entry));
    }
    return 0;
}

bool OrvIniFile::value(const std::string &section, const std::string &key, std::string *out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int s = findSection(section);
    const int at = s < 0 ? -1 : findKey(s, key);
    if (at < 0)
        return false;
    // A null out only tests whether the key exists.
    if (out)
        *out = m_lines[static_cast<size_t>(at)].value;
    return true;
}

void OrvIniFile::setValue(const std::string &section, const std::string &key,
                          const std::string &value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Taken before any insertion, so new lines match the file's existing line ends.
    const std::string nl = newline();
    int s = findSection(section);
    if (s >= 0) {
        const int found = findKey(s, key);
        if (found >= 0) {
            Line &line = m_lines[static_cast<size_t>(found)];
            if (line.value == value)
                return; // reads the same: the line stays as the operator wrote it
            // A cut line's remainder was read as a line of its own; keep it one.
            if (line.eol.empty() && static_cast<size_t>(found) + 1 < m_lines.size())
                line.eol = nl;
            line.value = value;
            // Rewriting drops the original spacing and any trailing text, so "Port = 80 ;x"
            // becomes "Port=81".
            line.raw = key + "=" + value + line.eol;
            return;
        }
    }

    Line entry;
    entry.isKey = true;
    entry.key = key;
    entry.value = value;
    size_t at = m_lines.size();
    if (s >= 0) {
        // After the section's last key (or its header), before the blank lines and comments
        // that lead to the next section.
        for (size_t i = m_lines.size(); i-- > 0;) {
            // Scanning back from the end finds the section's last key even across repeated
            // headers; a section with no keys puts the new one right after its header.
            if (m_lines[i].section == s && (m_lines[i].isKey || m_lines[i].header)) {
                at = i + 1;
                break;
            }
        }
    } else {
        // separate is false for an empty file or one already ending in a blank line, so no second
        // blank line is added.
        const bool separate = !m_lines.empty() && m_lines.back().raw != m_lines.back().eol;
        m_sections.push_back(section);
        s = static_cast<int>(m_sections.size()) - 1;
        if (separate) {
            if (m_lines.back().eol.empty()) {
                m_lines.back().eol = nl;
                m_lines.back().raw += nl;
            }
            Line blank;
            blank.raw = blank.eol = nl;
            blank.section = m_lines.back().section;
            m_lines.push_back(blank);
        }
        Line header;
        header.raw = "[" + section + "]" + nl;
        header.eol = nl;
        header.section = s;
        header.header = true;
        m_lines.push_back(header);
        at = m_lines.size();
    }
    // at is at least 1 here: an existing section has its header line, and a new one was just
    // pushed.
    Line &before = m_lines[at - 1];
    if (before.eol.empty()) { // the file's last line had no line end
        before.eol = nl;
        before.raw += nl;
    }
    entry.section = s;
    entry.eol = nl;
    entry.raw = key + "=" + value + nl;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

std::string OrvIniFile::serialize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    for (const Line &l : m_lines)
        out += l.raw;
    return out;
}

int OrvIniFile::save(const std::string &path) const
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_parseFailed)
            return -1;
    }
    const std::string text = serialize();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size()))
        return -1;
    return file.commit() ? 0 : -1;
}
