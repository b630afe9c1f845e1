#include "OrvIniFile.h"

#include <QFile>
#include <QSaveFile>

OrvIniFile &OrvIniFile::instance()
{
    static OrvIniFile *ini = new OrvIniFile; // never destroyed
    return *ini;
}

OrvIniFile::Section *OrvIniFile::findSection(const std::string &name)
{
    for (Section &s : m_sections) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

const OrvIniFile::Section *OrvIniFile::findSection(const std::string &name) const
{
    return const_cast<OrvIniFile *>(this)->findSection(name);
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
        m_sections.clear();
        m_parseFailed = false; // a missing file may be created by the first save
        return -1;
    }
    return parse(file.readAll().toStdString());
}

int OrvIniFile::parse(const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sections.clear();
    m_parseFailed = false;
    Section *current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        // A line longer than the reader's buffer is read as several lines.
        const size_t len = std::min(eol - pos, kMaxLine - 1);
        std::string line = text.substr(pos, len);
        pos = (len < eol - pos) ? pos + len : eol + 1;

        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos)
            continue;
        line.erase(0, i);
        if (line[0] == '\r' || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close == std::string::npos) {
                m_parseFailed = true;
                return -1;
            }
            std::string name = line.substr(1, close - 1);
            const size_t b = name.find_first_not_of(" \t");
            const size_t e = name.find_last_not_of(" \t");
            name = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
            if (name.empty()) {
                m_parseFailed = true;
                return -1;
            }
            current = findSection(name);
            if (!current) {
                m_sections.push_back(Section{name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        const size_t nameEnd = line.find_first_of(" \t=");
        const size_t eq = line.find('=');
        if (!current || eq == std::string::npos || nameEnd == 0 ||
            line.find_first_not_of(" \t", nameEnd) != eq) {
            m_parseFailed = true;
            return -1;
        }
        const std::string key = line.substr(0, nameEnd);
        const size_t vb = line.find_first_not_of(" \t", eq + 1);
        std::string value;
        if (vb != std::string::npos) {
            const size_t ve = line.find_first_of(" \t\r\n", vb);
            value = line.substr(vb, ve == std::string::npos ? std::string::npos : ve - vb);
        }
        bool replaced = false;
        for (auto &kv : current->keys) {
            if (kv.first == key) {
                kv.second = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->keys.emplace_back(key, value);
    }
    return 0;
}

bool OrvIniFile::value(const std::string &section, const std::string &key,
                       std::string *out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Section *s = findSection(section);
    if (!s)
        return false;
    for (const auto &kv : s->keys) {
        if (kv.first == key) {
            if (out)
                *out = kv.second;
            return true;
        }
    }
    return false;
}

void OrvIniFile::setValue(const std::string &section, const std::string &key,
                          const std::string &value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Section *s = findSection(section);
    if (!s) {
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    for (auto &kv : s->keys) {
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    }
    s->keys.emplace_back(key, value);
}

std::string OrvIniFile::serialize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    for (const Section &s : m_sections) {
        out += "[" + s.name + "]\n";
        for (const auto &kv : s.keys)
            out += kv.first + "=" + kv.second + "\n";
        out += "\n";
    }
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
    QSaveFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size()))
        return -1;
    return file.commit() ? 0 : -1;
}
