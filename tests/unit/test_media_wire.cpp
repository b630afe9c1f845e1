// Wire text of every media command, byte for byte, and the path arithmetic around it.

#include "OrvMediaTypes.h"
#include "SimMedia.h"
#include "TcpSocketClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// build runs only inside the test loop. expected is read as a C string, so a NUL byte cannot be
// written literally; the NUL case expects the escaped text instead.
struct WireCase
{
    const char *what;
    std::function<QByteArray()> build;
    const char *expected;
};

using C = TcpSocketClient;

// Every command ends with CR LF CR LF, but the key order and spacing differ by command. GetFile
// puts a blank after every colon and comma, PostFile has a single blank before FileLen, and the
// rest are compact. Each expected string fixes these details.
const WireCase kWire[] = {
    {"GetFileRoot", [] { return C::buildGetRoot(1); },
     "{\"Command\":\"GetFileRoot\",\"CSeq\":\"1\"}\r\n\r\n"},
    {"GetFileList", [] { return C::buildListDir(QStringLiteral("/media/Music"), 12); },
     "{\"Command\":\"GetFileList\",\"DirName\":\"/media/Music\",\"CSeq\":\"12\"}\r\n\r\n"},
    {"GetFile, blank after every colon and comma",
     [] { return C::buildGetFile(3, QStringLiteral("/media/Music/a b.mp3")); },
     "{\"Command\": \"GetFile\", \"CSeq\": \"3\", \"DirName\": \"/media/Music/\", \"FileName\": "
     "\"a b.mp3\"}\r\n\r\n"},
    {"GetFile without a folder", [] { return C::buildGetFile(4, QStringLiteral("x.mp3")); },
     "{\"Command\": \"GetFile\", \"CSeq\": \"4\", \"DirName\": \"\", \"FileName\": \"x.mp3\"}"
     "\r\n\r\n"},
    {"PostFile, blank before FileLen",
     [] {
         // buildPostFile takes the server path, CSeq, name and length. DirName is the path's
         // folder with its trailing slash, and FileName is passed separately.
         return C::buildPostFile(QStringLiteral("/media/Music/up.mp3"), 5, QStringLiteral("up.mp3"),
                                 1234);
     },
     "{\"Command\":\"PostFile\",\"DirName\":\"/media/Music/\",\"CSeq\":\"5\",\"FileName\":"
     "\"up.mp3\", \"FileLen\":\"1234\"}\r\n\r\n"},
    {"PostFile of more than 4 GiB",
     [] {
         // 5,000,000,000 is above 2^32 and must appear in full in FileLen.
         return C::buildPostFile(QStringLiteral("/media/big.wav"), 6, QStringLiteral("big.wav"),
                                 Q_INT64_C(5000000000));
     },
     "{\"Command\":\"PostFile\",\"DirName\":\"/media/\",\"CSeq\":\"6\",\"FileName\":\"big.wav\", "
     "\"FileLen\":\"5000000000\"}\r\n\r\n"},
    {"DelFile", [] { return C::buildDelFile(QStringLiteral("/media/Bells/Noon.mp3"), 7); },
     "{\"Command\":\"DelFile\",\"DirName\":\"/media/Bells/\",\"FileName\":\"Noon.mp3\","
     "\"CSeq\":\"7\"}\r\n\r\n"},
    {"DeleteDIR", [] { return C::buildDeleteDir(QStringLiteral("Notices/Exams"), 8); },
     "{\"Command\":\"DeleteDIR\",\"DirName\":\"Notices/Exams\",\"CSeq\":\"8\"}\r\n\r\n"},
    {"RenameDIR",
     [] { return C::buildRenameDir(9, QStringLiteral("/Bells"), QStringLiteral("/Chimes")); },
     "{\"Command\":\"RenameDIR\",\"CSeq\":\"9\",\"DirName\":\"\",\"OldDirName\":\"/Bells\","
     "\"NewDirName\":\"/Chimes\"}\r\n\r\n"},
    {"RenameFile",
     [] {
         return C::buildRenameFile(10, QStringLiteral("/Music"), QStringLiteral("a.mp3"),
                                   QStringLiteral("b.mp3"));
     },
     "{\"Command\":\"RenameFile\",\"CSeq\":\"10\",\"DirName\":\"/Music\",\"OldFileName\":"
     "\"a.mp3\",\"NewFileName\":\"b.mp3\"}\r\n\r\n"},
    {"CreatDIR", [] { return C::buildCreateDir(QStringLiteral("Music/New"), 11); },
     "{\"Command\":\"CreatDIR\",\"DirName\":\"Music/New\",\"CSeq\":\"11\"}\r\n\r\n"},
    {"quote, backslash and control characters escaped, UTF-8 kept",
     [] {
         return C::buildListDir(QString::fromUtf8("/media/a\"b\\c\td\ne\x01"
                                                  "f/铃"),
                                2);
     },
     "{\"Command\":\"GetFileList\",\"DirName\":\"/media/a\\\"b\\\\c\\td\\ne\\u0001f/铃\","
     "\"CSeq\":\"2\"}\r\n\r\n"},
    {"NUL in a path escaped, not cut",
     [] { return C::buildCreateDir(QString::fromUtf8("a\0b", 3), 3); },
     "{\"Command\":\"CreatDIR\",\"DirName\":\"a\\u0000b\",\"CSeq\":\"3\"}\r\n\r\n"},
};

TEST(MediaWire, EveryCommandTemplateByteForByte)
{
    // c.what is printed on a mismatch, so the failing case is named.
    for (const WireCase &c : kWire)
        EXPECT_EQ(c.build(), QByteArray(c.expected)) << c.what;
}

TEST(MediaWire, CommandsLongerThanFourKilobytesAreWhole)
{
    // The path is 6007 characters, well beyond 4 KiB, and the command must carry all of it and
    // still end with its terminator.
    const QString longDir = QStringLiteral("/media/") + QString(6000, QLatin1Char('x'));
    const QByteArray wire = C::buildListDir(longDir, 1);
    EXPECT_TRUE(wire.contains(longDir.toUtf8()));
    EXPECT_TRUE(wire.endsWith("\"CSeq\":\"1\"}\r\n\r\n"));
}

// The simulator renders the templates on its own; both sides must agree on every byte, or
// every exchange would be a violation.
TEST(MediaWire, SimulatorTemplatesAgreeWithTheClient)
{
    // The string has a quote, a backslash, a tab, control byte 0x01 and a CJK character, so both
    // sides' escaping rules are compared on one value.
    const std::string odd = "dir \"q\" \\ \t\x01 铃";
    const QString q = QString::fromStdString(odd);
    struct Pair
    {
        QByteArray client;
        std::string sim;
    } pairs[] = {
        {C::buildGetRoot(1), sim::SimMedia::render("GetFileRoot", {"1"})},
        {C::buildListDir(q, 2), sim::SimMedia::render("GetFileList", {odd, "2"})},
        {C::buildGetFile(3, q + "/f"), sim::SimMedia::render("GetFile", {"3", odd + "/", "f"})},
        {C::buildPostFile(q + "/f", 4, q, 99),
         sim::SimMedia::render("PostFile", {odd + "/", "4", odd, "99"})},
        {C::buildDelFile(q + "/f", 5), sim::SimMedia::render("DelFile", {odd + "/", "f", "5"})},
        {C::buildDeleteDir(q, 6), sim::SimMedia::render("DeleteDIR", {odd, "6"})},
        {C::buildRenameDir(7, q, q), sim::SimMedia::render("RenameDIR", {"7", "", odd, odd})},
        {C::buildRenameFile(8, q, q, q), sim::SimMedia::render("RenameFile", {"8", odd, odd, odd})},
        {C::buildCreateDir(q, 9), sim::SimMedia::render("CreatDIR", {odd, "9"})},
    };
    for (const Pair &p : pairs)
        EXPECT_EQ(p.client.toStdString(), p.sim);
}

TEST(MediaPaths, RelativePathsOfFolderCommands)
{
    // The root and the separator after it are stripped; a root of "/" or one with a trailing slash
    // gives the same result.
    EXPECT_EQ(C::relativeToRoot(QStringLiteral("/media/Music/New"), QStringLiteral("/media")),
              QStringLiteral("Music/New"));
    EXPECT_EQ(C::relativeToRoot(QStringLiteral("/Music/New"), QStringLiteral("/")),
              QStringLiteral("Music/New"));
    EXPECT_EQ(C::relativeToRoot(QStringLiteral("/media/Music"), QStringLiteral("/media/")),
              QStringLiteral("Music"));
    struct
    {
        const char *newPath, *root, *rel;
    } renames[] = {
        {"/media/Music/b.mp3", "/media", "/Music"},
        {"/media/b.mp3", "/media", ""},
        {"/media/Notices/Exams/x", "/media", "/Notices/Exams"},
        {"/b.mp3", "/media", ""},
        {"b.mp3", "/media", ""},
        {"/media/x", "/media/longer/than/the/path", ""},
    };
    for (const auto &r : renames)
        EXPECT_EQ(C::renameRel(QString::fromUtf8(r.newPath), QString::fromUtf8(r.root)),
                  QString::fromUtf8(r.rel))
            << r.newPath;
}

TEST(MediaPaths, RecordingsAreRecognisedByTheirFolder)
{
    // The folder names are matched case-sensitively; the third case differs only in letter case
    // and is rejected.
    EXPECT_TRUE(C::isRecordingPath(QStringLiteral("/media/talk_record_file/r.mp3")));
    EXPECT_TRUE(C::isRecordingPath(QStringLiteral("/opt/TalkServerData/record/r.mp3")));
    EXPECT_FALSE(C::isRecordingPath(QStringLiteral("/media/Talk_Record_File/r.mp3")));
    EXPECT_FALSE(C::isRecordingPath(QStringLiteral("/media/Music/r.mp3")));
}

TEST(MediaPaths, LocalNamesFromTheServerKeepOnlyASafeBaseName)
{
    // Only the last path component is kept, so "../../etc/passwd" gives "passwd". The result is
    // empty for nothing left, ".", "..", a name containing a backslash, or an embedded NUL. The
    // NUL string gets the explicit length 10 so that "b" after the NUL stays in it.
    struct
    {
        QString server, local;
    } cases[] = {
        {QStringLiteral("/media/a.mp3"), QStringLiteral("a.mp3")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("plain.mp3"), QStringLiteral("plain.mp3")},
        {QStringLiteral(""), QString()},
        {QStringLiteral("/media/"), QString()},
        {QStringLiteral("/media/."), QString()},
        {QStringLiteral("/media/.."), QString()},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("/media/a\\..\\b"), QString()},
        {QString::fromUtf8("/media/a\0b", 10), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrvMedia::safeLocalName(c.server), c.local) << c.server.toStdString();
}

TEST(MediaListing, EntriesAreSplitAndSortedFoldersFirst)
{
    // The reply has eight list items. The bare 42 is not an object and yields no entry. The object
    // with only a numeric Size yields an entry with empty name and size, because Size is taken
    // only as a string.
    const QByteArray reply = "{\"Command\":\"PostFileList\",\"FileList\":["
                             "{\"FileName\":\"/m/b.mp3\",\"Size\":\"10\",\"CreatDate\":\"d1\"},"
                             "{\"FileName\":\"/m/Zeta\",\"Size\":\"-1\",\"CreatDate\":\"d2\"},"
                             "{\"FileName\":\"/m/a.mp3\",\"Size\":\"20\",\"CreatDate\":\"d3\"},"
                             "{\"FileName\":\"/m/Alpha\",\"Size\":\"-1\",\"CreatDate\":\"d4\"},"
                             "{\"FileName\":\"/m/a.mp3\",\"Size\":\"30\",\"CreatDate\":\"d5\"},"
                             "{\"FileName\":\"noslash\",\"Size\":\"5\"},"
                             "{\"Size\":7},"
                             "42]}";
    QList<OrvMediaFile_t> list;
    ASSERT_TRUE(C::parseListing(reply, &list));
    C::sortListing(&list);
    QStringList names;
    for (const OrvMediaFile_t &f : list)
        names << f.name + QLatin1Char(':') + f.size;
    // Equal names keep their order; the entry without strings still comes through, empty.
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("Alpha:-1 Zeta:-1 : a.mp3:20 a.mp3:30 b.mp3:10 noslash:5"));
    // path is the folder part of the full name with its trailing slash, or empty when the name has
    // no slash.
    EXPECT_EQ(list[0].isDir, 1);
    EXPECT_EQ(list[0].path, QStringLiteral("/m/"));
    EXPECT_EQ(list[0].fullName, QStringLiteral("/m/Alpha"));
    EXPECT_EQ(list[0].createDate, QStringLiteral("d4"));
    EXPECT_EQ(list.last().path, QString());
    EXPECT_EQ(list.last().fullName, QStringLiteral("noslash"));
}

TEST(MediaListing, RepliesWithoutAListLeaveTheOldOne)
{
    QList<OrvMediaFile_t> list{OrvMediaFile_t{}};
    list[0].name = QStringLiteral("kept");
    // The cases are empty input, non-JSON, a top-level array, FileList as an object, FileList as a
    // string, and arrays nested 5000 deep, both at the top level and as FileList. Each must fail
    // without touching the existing list.
    const QByteArray bad[] = {
        "",
        "not json",
        "[]",
        "{\"FileList\":{}}",
        "{\"FileList\":\"x\"}",
        QByteArray(5000, '[') + QByteArray(5000, ']'),
        "{\"FileList\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}",
    };
    for (const QByteArray &b : bad) {
        EXPECT_FALSE(C::parseListing(b, &list)) << b.left(40).constData();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].name, QStringLiteral("kept"));
    }
}

} // namespace
