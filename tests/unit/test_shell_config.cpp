#include <OrvAppConfig.h>
#include <OrvIniFile.h>
#include <OrvLoginSetting.h>
#include <OrvNetLosssHandle.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(IniFile, ReaderRules)
{
    const struct
    {
        const char *name;
        std::string text;
        int rc;
        std::string section, key;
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
        if (c.present)
            EXPECT_EQ(v, c.value) << c.name;
    }
}

TEST(IniFile, WritesSectionsInOrderAndKeepsUnknownKeys)
{
    OrvIniFile ini;
    ASSERT_EQ(ini.parse("[Setting]\nUser=a\nCustom=keep\n[Extra]\nX=1\n"), 0);
    ini.setValue("Setting", "User", "b");
    ini.setValue("Setting", "ServerPort", "8999");
    EXPECT_EQ(ini.serialize(),
              "[Setting]\nUser=b\nCustom=keep\nServerPort=8999\n\n[Extra]\nX=1\n\n");
}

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
    EXPECT_EQ(s.save(&ini), 1);
    const QByteArray after = readFile(path);
    EXPECT_TRUE(after.contains("User=operator\n"));
    EXPECT_TRUE(after.contains("ServerPort=9000\n"));
    EXPECT_TRUE(after.contains("Other=x\n"));
    EXPECT_FALSE(after.contains("secret")); // the password is never written
}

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
        {{"mc", "-serverip", "10.0.0.2", "-user", "a", "-password", "p"}, "10.0.0.2", true, true,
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

TEST(NetLossHandle, ConflictTextIsSortedAndNamesFallBackToTheId)
{
    QString text;
    ASSERT_TRUE(OrvNetLosssHandle::conflictText(
        R"([{"terminalId":"12","name":"Gate","type":"6","ip":"10.0.0.12"},
            {"terminalId":"3","name":"","type":"31","ip":"10.0.0.3"}])",
        &text));
    EXPECT_EQ(text, QString::fromUtf8("设备ID冲突，请重新设置!\r\n\r\n"
                                      "  ID:3 Name:3 IP:10.0.0.3\r\n"
                                      "  ID:12 Name:Gate IP:10.0.0.12\r\n"));
    EXPECT_FALSE(OrvNetLosssHandle::conflictText("not json", &text));
    EXPECT_FALSE(OrvNetLosssHandle::conflictText("{\"a\":1}", &text));
}

} // namespace
