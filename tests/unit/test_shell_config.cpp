/*
 * Unit tests pin down the console's configuration handling: an INI reader and writer, the login
 * settings stored through it, port defaults, command-line options, and the text shown for terminal
 * id conflicts. Most tests are table-driven. Each case struct runs through the same checks, with
 * the case name streamed into every failure message. Tests that touch files first write them into
 * a QTemporaryDir, then compare the raw bytes read back, so each check sees exactly what the code
 * under test wrote. OrvLoginSetting reads and writes through an OrvIniFile passed in by the
 * caller, and the tests later replace that object with a fresh one to reread the file.
 */
#include <OrvAppConfig.h>
#include <OrvIniFile.h>
#include <OrvLoginSetting.h>
#include <OrvNetLosssHandle.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fatal ASSERT here returns only from this helper, not from the calling test. QFile closes on
// destruction, so the bytes are on disk before the test goes on.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A missing or unreadable file comes back as an empty array, so the caller's comparison fails on
// content rather than stopping here.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each case parses its text, checks the status (0 for success, -1 for failure), then looks one key
// up. The value is compared only when the key should be found. The failing cases also show that a
// read which stops leaves later well-formed keys unreadable: after the line without '=', B=2 is
// never found.
TEST(IniFile, ReaderRules)
{
    const struct
    {
        const char *name;
        std::string text;
        // Expected return value of parse.
        int rc;
        std::string section, key;
        // Whether value() should report the key as found.
        bool present;
        std::string value;
    } cases[] = {
        {"plain key", "[Setting]\nUser=admin\n", 0, "Setting", "User", true, "admin"},
        {"blanks around = and leading tabs", "\t [Setting]\n  \tUser \t=  admin\n", 0, "Setting",
         "User", true, "admin"},
        {"value cut at the first blank", "[Setting]\nTitle=Main Hall\n", 0, "Setting", "Title",
         true, "Main"},
        {"CR LF line ends", "[Setting]\r\nServerIp=10.0.0.1\r\n", 0, "Setting", "ServerIp", true,
         "10.0.0.1"},
        {"blanks inside the brackets", "[  Setting ]\nUser=a\n", 0, "Setting", "User", true, "a"},
        {"comments and empty lines", "# c\n; c\n\n[Setting]\n#User=x\nUser=y\n", 0, "Setting",
         "User", true, "y"},
        {"section reused", "[Setting]\nA=1\n[Other]\nB=2\n[Setting]\nC=3\n", 0, "Setting", "C",
         true, "3"},
        {"names are case-sensitive", "[Setting]\nuser=a\n", 0, "Setting", "User", false, ""},
        {"empty value", "[Setting]\nPasswd=\n", 0, "Setting", "Passwd", true, ""},
        {"key before any section fails", "User=a\n[Setting]\nUser=b\n", -1, "Setting", "User",
         false, ""},
        {"line without = fails and stops the read", "[Setting]\nA=1\njunk\nB=2\n", -1, "Setting",
         "B", false, ""},
        {"unclosed section fails", "[Setting\nUser=a\n", -1, "Setting", "User", false, ""},
    };
    for (const auto &c : cases) {
        OrvIniFile ini;
        EXPECT_EQ(ini.parse(c.text), c.rc) << c.name;
        std::string v;
        EXPECT_EQ(ini.value(c.section, c.key, &v), c.present) << c.name;
        if (c.present) {
            EXPECT_EQ(v, c.value) << c.name;
        }
    }
}

// setValue must change one line only. An existing key is rewritten as plain key=value, dropping
// its blanks and trailing comment, unless the value is the same, in which case the line stays as
// written. A new key goes right after the last key of the section's last block, ahead of blank
// lines and comments. A missing section is appended after an empty line. With duplicate keys, the
// later line is the one replaced, which matches the line the reader returns.
TEST(IniFile, SetValueChangesOnlyItsLine)
{
    const struct
    {
        const char *name;
        std::string text;
        std::string section, key, value;
        std::string expected;
    } cases[] = {
        {"existing key rewritten in the usual form", "[Setting]\n  User = a  ; old\nX=1 2\n",
         "Setting", "User", "b", "[Setting]\nUser=b\nX=1 2\n"},
        {"same value keeps the line as written", "[Setting]\n  User = a  ; note\n", "Setting",
         "User", "a", "[Setting]\n  User = a  ; note\n"},
        {"new key after the section's last key, before blanks and comments",
         "[Setting]\nUser=a\n\n# next\n[Extra]\nX=1\n", "Setting", "ServerPort", "8999",
         "[Setting]\nUser=a\nServerPort=8999\n\n# next\n[Extra]\nX=1\n"},
        {"new key in an empty section", "[Setting]\n[Extra]\nX=1\n", "Setting", "User", "b",
         "[Setting]\nUser=b\n[Extra]\nX=1\n"},
        {"new key in a reused section goes to its last block",
         "[Setting]\nA=1\n[Other]\nB=2\n[Setting]\nC=3\n", "Setting", "D", "4",
         "[Setting]\nA=1\n[Other]\nB=2\n[Setting]\nC=3\nD=4\n"},
        {"duplicate key: the line that is read changes", "[Setting]\nUser=x\nUser=y\n", "Setting",
         "User", "z", "[Setting]\nUser=x\nUser=z\n"},
        {"new section at the end after an empty line", "[Extra]\nX=1\n", "Setting", "User", "b",
         "[Extra]\nX=1\n\n[Setting]\nUser=b\n"},
        {"new section in an empty file", "", "Setting", "User", "b", "[Setting]\nUser=b\n"},
        {"CR LF kept for set and new lines", "[Setting]\r\nUser=a\r\n", "Setting", "Port", "1",
         "[Setting]\r\nUser=a\r\nPort=1\r\n"},
        {"last line without a line end gets one", "[Setting]\nUser=a", "Setting", "Port", "1",
         "[Setting]\nUser=a\nPort=1\n"},
        {"set last line keeps having no line end", "[Setting]\nUser=a", "Setting", "User", "b",
         "[Setting]\nUser=b"},
    };
    for (const auto &c : cases) {
        OrvIniFile ini;
        ASSERT_EQ(ini.parse(c.text), 0) << c.name;
        ini.setValue(c.section, c.key, c.value);
        EXPECT_EQ(ini.serialize(), c.expected) << c.name;
        // What was set is what the reader finds next time.
        OrvIniFile again;
        // Reparsing the serialized text proves the written form is one the reader accepts, with
        // the value intact.
        ASSERT_EQ(again.parse(ini.serialize()), 0) << c.name;
        std::string v;
        EXPECT_TRUE(again.value(c.section, c.key, &v)) << c.name;
        EXPECT_EQ(v, c.value) << c.name;
    }
}

// Serializing without any change returns the input byte for byte. Comments, tabs, blanks inside
// brackets, CR LF ends and the missing final line end all survive, even though the reader's view
// of Title is cut at the first blank.
TEST(IniFile, UnchangedFileSerializesByteForByte)
{
    const std::string text = "; top\r\n\t[ Setting ]\r\nTitle=East Wing Console\r\n"
                             "LogLastFilePath=/home/op/My Logs\r\n\r\n[Other]\r\nK = v w\t# c";
    OrvIniFile ini;
    ASSERT_EQ(ini.parse(text), 0);
    EXPECT_EQ(ini.serialize(), text);
    std::string v;
    ASSERT_TRUE(ini.value("Setting", "Title", &v));
    EXPECT_EQ(v, "East"); // the reader still stops at the first blank
    // A line longer than the reader's buffer reads as two lines and is written back as one.
    const std::string longLine =
        "[Setting]\nNote=" + std::string(OrvIniFile::kMaxLine - 6, 'x') + "Tail=1\nUser=a\n";
    // 'Note=' plus kMaxLine - 6 x's is kMaxLine - 1 characters, which is why the text after them,
    // 'Tail=1', is found as a key of its own.
    ASSERT_EQ(ini.parse(longLine), 0);
    EXPECT_EQ(ini.serialize(), longLine);
    ASSERT_TRUE(ini.value("Setting", "Tail", &v));
    EXPECT_EQ(v, "1");
    ini.setValue("Setting", "User", "b");
    // Dropping the last 7 characters removes 'User=a\n'. The expected text shows the long line is
    // still written back joined while only the User line changes.
    EXPECT_EQ(ini.serialize(), longLine.substr(0, longLine.size() - 7) + "User=b\n");
}

// A read that stops at a broken line makes load return -1, and save then refuses with -1. The file
// bytes are compared afterwards to show the unread [Keep] section is not lost by writing back only
// the part that was parsed.
TEST(IniFile, AHalfReadFileIsNeverWrittenBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    const QByteArray original = "[Setting]\nUser=a\nbroken line\n[Keep]\nImportant=1\n";
    writeFile(path, original);
    OrvIniFile ini;
    EXPECT_EQ(ini.load(path.toStdString()), -1);
    ini.setValue("Setting", "User", "b");
    EXPECT_EQ(ini.save(path.toStdString()), -1);
    EXPECT_EQ(readFile(path), original);
}

// save returns 0 and leaves the bytes alone when only the port differs from the file. It returns 1
// when it rewrote the file because the user changed.
TEST(LoginSetting, RewritesOnlyWhenAddressOrUserChanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    writeFile(path, "[Setting]\nServerIp=10.0.0.1\nServerPort=8999\nUser=admin\nOther=x\n");
    OrvIniFile ini;
    OrvLoginSetting s;
    s.filePath = path.toStdString();
    ASSERT_EQ(s.load(&ini), 0);
    EXPECT_EQ(s.serverIp, "10.0.0.1");
    EXPECT_EQ(s.serverPort, 8999);

    const QByteArray before = readFile(path);
    s.serverPort = 9000; // port only: the file stays as it is
    EXPECT_EQ(s.save(&ini), 0);
    EXPECT_EQ(readFile(path), before);

    s.user = "operator";
    s.password = "secret";
    // Once the user changes, the rewrite also carries the port changed earlier, as the
    // ServerPort=9000 check shows.
    EXPECT_EQ(s.save(&ini), 1);
    const QByteArray after = readFile(path);
    EXPECT_TRUE(after.contains("User=operator\n"));
    EXPECT_TRUE(after.contains("ServerPort=9000\n"));
    EXPECT_TRUE(after.contains("Other=x\n"));
    EXPECT_FALSE(after.contains("secret")); // the password is never written
}

// A login with a new user rewrites config.ini: every line the console did not set stays as it was.
TEST(LoginSetting, SavingANewUserKeepsEveryOtherLine)
{
    const struct
    {
        const char *name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"blanks in values",
         "[Setting]\nServerIp=10.0.0.1\nServerPort=8999\nUser=admin\nTitle=East Wing Console\n"
         "LogLastFilePath=/home/op/My Logs\n",
         "[Setting]\nServerIp=10.0.0.1\nServerPort=8999\nUser=operator\nTitle=East Wing Console\n"
         "LogLastFilePath=/home/op/My Logs\n"},
        {"comments, blank lines and indentation",
         "# console settings\n\n[Setting]\n  ServerIp = 10.0.0.1   ; main server\n"
         "; User=old\nServerPort=8999\nUser = admin\n\n[Paths]\nMediaLastFilePath=/srv/My Media\n",
         "# console settings\n\n[Setting]\n  ServerIp = 10.0.0.1   ; main server\n"
         "; User=old\nServerPort=8999\nUser=operator\n\n[Paths]\n"
         "MediaLastFilePath=/srv/My Media\n"},
        {"unknown sections around it",
         "[General]\nTheme=Dark Blue\n[Setting]\nUser=admin\nServerIp=10.0.0.1\nServerPort=8999\n"
         "[Extra]\nNote=keep  me\n",
         "[General]\nTheme=Dark Blue\n[Setting]\nUser=operator\nServerIp=10.0.0.1\n"
         "ServerPort=8999\n[Extra]\nNote=keep  me\n"},
        {"CR LF", "[Setting]\r\nServerIp=10.0.0.1\r\nUser=admin\r\nTitle=East Wing Console\r\n",
         "[Setting]\r\nServerIp=10.0.0.1\r\nUser=operator\r\nTitle=East Wing Console\r\n"
         "ServerPort=8999\r\n"},
        {"no final line end, keys missing", "[Setting]\nUser=admin\nTitle=East Wing",
         "[Setting]\nUser=operator\nTitle=East Wing\nServerIp=10.0.0.1\nServerPort=8999\n"},
        {"no Setting section", "[Other]\nA=b c\n",
         "[Other]\nA=b c\n\n[Setting]\nServerIp=10.0.0.1\nServerPort=8999\nUser=operator\n"},
        {"Setting in two blocks",
         "[Setting]\nServerIp=10.0.0.1\nServerPort=8999\n[Other]\nX=1 2\n[Setting]\nUser=admin\n",
         "[Setting]\nServerIp=10.0.0.1\nServerPort=8999\n[Other]\nX=1 2\n[Setting]\n"
         "User=operator\n"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        writeFile(path, c.before);
        OrvIniFile ini;
        OrvLoginSetting s;
        s.filePath = path.toStdString();
        ASSERT_EQ(s.load(&ini), 0) << c.name;
        s.serverIp = "10.0.0.1";
        s.serverPort = 8999;
        s.user = "operator";
        s.password = "secret";
        EXPECT_EQ(s.save(&ini), 1) << c.name;
        EXPECT_EQ(readFile(path).toStdString(), c.after.toStdString()) << c.name;

        OrvIniFile reread;
        OrvLoginSetting next;
        next.filePath = s.filePath;
        ASSERT_EQ(next.load(&reread), 0) << c.name;
        EXPECT_EQ(next.user, "operator") << c.name;
        EXPECT_EQ(next.serverIp, "10.0.0.1") << c.name;
        EXPECT_EQ(next.serverPort, 8999) << c.name;
    }
}

// readPorts keeps 8666 and 8906 for a missing key, for 0 and for text that is not a number. It
// takes the file's value only when it is a nonzero number such as 3307.
TEST(AppConfig, PortsKeepTheirDefaultsUnlessSetToANumber)
{
    const struct
    {
        const char *text;
        int db;
        int record;
    } cases[] = {
        {"", 8666, 8906},
        {"[Setting]\nMySqlPort=0\nRecordDownPort=0\n", 8666, 8906},
        {"[Setting]\nMySqlPort=abc\n", 8666, 8906},
        {"[Setting]\nMySqlPort=3307\nRecordDownPort=7000\n", 3307, 7000},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        writeFile(path, c.text);
        OrvAppConfig config;
        config.readPorts(path);
        EXPECT_EQ(config.databasePort, c.db) << c.text;
        EXPECT_EQ(config.recordDownPort, c.record) << c.text;
    }
}

// value returns the argument after an option, and hasServerIp is true whenever -serverip appears.
// In these cases autoLogin is true exactly where -password is given, with or without a value.
// maxMode returns its argument only when -max is absent: '-max 2x' yields 2, and a bare '-max'
// yields 0, not the default 1.
TEST(CommandLine, OptionsAndValues)
{
    const struct
    {
        QStringList args;
        QString serverIp;
        bool hasServerIp;
        bool autoLogin;
        int maxMode;
    } cases[] = {
        {{"mc"}, "", false, false, 1},
        {{"mc", "-serverip", "10.0.0.2", "-user", "admin"}, "10.0.0.2", true, false, 1},
        {{"mc", "-serverip", "10.0.0.2", "-user", "a", "-password", "p"},
         "10.0.0.2",
         true,
         true,
         1},
        // A value that starts with '-' is no value, but the option still counts as given.
        {{"mc", "-serverip", "-user", "a", "-password"}, "", true, true, 1},
        {{"mc", "-max", "0"}, "", false, false, 0},
        {{"mc", "-max", "2x"}, "", false, false, 2},
        {{"mc", "-max"}, "", false, false, 0},
        // Whole-argument comparison only.
        {{"mc", "-serveripx", "10.0.0.2", "--user"}, "", false, false, 1},
    };
    for (const auto &c : cases) {
        const OrvCommandLine cl(c.args);
        EXPECT_EQ(cl.value("-serverip"), c.serverIp) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.hasServerIp(), c.hasServerIp) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.autoLogin(), c.autoLogin) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.maxMode(1), c.maxMode) << c.args.join(' ').toStdString();
    }
}

// conflictText returns true for any JSON array, the empty one included. It builds the fixed head
// followed by one line per element in the order received, each '  ID:<terminalId> Name:<name>
// IP:<ip>' ended by CR LF. The id is used as text, so '007' keeps its zeros. An empty or missing
// name shows the id instead, and other missing members read as empty. Anything that is not a
// complete JSON array makes it return false.
TEST(NetLossHandle, ConflictTextKeepsTheServersOrderAndIdText)
{
    const QString head = QString::fromUtf8("设备ID冲突，请重新设置!\r\n\r\n");
    const struct
    {
        const char *name;
        const char *body;
        bool shown;
        const char *list; // after the head
    } cases[] = {
        {"leading zeros kept", R"([{"terminalId":"007","name":"Gate","type":"6","ip":"10.0.0.7"}])",
         true, "  ID:007 Name:Gate IP:10.0.0.7\r\n"},
        {"order received, not sorted",
         R"([{"terminalId":"12","name":"Hall","type":"6","ip":"10.0.0.12"},
             {"terminalId":"3","name":"Door","type":"31","ip":"10.0.0.3"},
             {"terminalId":"9","name":"Yard","type":"6","ip":"10.0.0.9"}])",
         true,
         "  ID:12 Name:Hall IP:10.0.0.12\r\n  ID:3 Name:Door IP:10.0.0.3\r\n"
         "  ID:9 Name:Yard IP:10.0.0.9\r\n"},
        {"empty name shows the id text",
         R"([{"terminalId":"0042","name":"","type":"31","ip":"10.0.0.42"}])", true,
         "  ID:0042 Name:0042 IP:10.0.0.42\r\n"},
        {"missing members read as empty", R"([{"terminalId":"5"}])", true, "  ID:5 Name:5 IP:\r\n"},
        {"duplicates stay", R"([{"terminalId":"8","name":"A","ip":"1.1.1.1"},
                                {"terminalId":"8","name":"B","ip":"1.1.1.2"}])",
         true, "  ID:8 Name:A IP:1.1.1.1\r\n  ID:8 Name:B IP:1.1.1.2\r\n"},
        {"UTF-8 names", R"([{"terminalId":"1","name":"大厅","ip":"10.0.0.1"}])", true,
         "  ID:1 Name:大厅 IP:10.0.0.1\r\n"},
        {"empty array", "[]", true, ""},
        {"not JSON", "not json", false, ""},
        {"an object, not an array", R"({"terminalId":"7"})", false, ""},
        {"a string", R"("7")", false, ""},
        {"cut short", R"([{"terminalId":"7")", false, ""},
    };
    for (const auto &c : cases) {
        QString text = QStringLiteral("unchanged");
        EXPECT_EQ(OrvNetLosssHandle::conflictText(QString::fromUtf8(c.body), &text), c.shown)
            << c.name;
        if (c.shown) {
            EXPECT_EQ(text, head + QString::fromUtf8(c.list)) << c.name;
        }
    }
}

} // namespace
