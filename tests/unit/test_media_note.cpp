// The note file: byte layout of a record, hostile files, and the transfer ids it is keyed by.
#include "MediaTransferMgr.h"
#include "OrvFileNote.h"

#include "../common/QtTestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A record written out by hand from the field table, independent of the encoder.
QByteArray handBuiltRecord(qint32 id, qint32 status, const char *name, qint32 failTicks,
                           qint64 total, qint64 done, qint64 lastDone, const char *source,
                           const char *target)
{
    // The 688-byte record is little-endian, with the following layout. id at 0, bytes 4–7 zero,
    // status at 8, name 12–139. failTicks at 140. total, done and lastDone as 64-bit values at
    // 144, 152 and 160. Source path 168–423, target path 424–679, and 680–687 zero. The strings
    // stay NUL-padded because the buffer starts all zero.
    QByteArray rec(688, '\0');
    char *p = rec.data();
    qToLittleEndian<qint32>(id, p + 0);
    qToLittleEndian<qint32>(status, p + 8);
    std::memcpy(p + 12, name, std::strlen(name));
    qToLittleEndian<qint32>(failTicks, p + 140);
    qToLittleEndian<qint64>(total, p + 144);
    qToLittleEndian<qint64>(done, p + 152);
    qToLittleEndian<qint64>(lastDone, p + 160);
    std::memcpy(p + 168, source, std::strlen(source));
    std::memcpy(p + 424, target, std::strlen(target));
    return rec;
}

// An entry on disk is the 7-byte "classb:" marker followed by the record, so 695 bytes per entry.
QByteArray entry(const QByteArray &record)
{
    return QByteArray("classb:") + record;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// An unreadable or missing file yields an empty array, which makes any comparison against it fail.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(MediaNote, RecordMatchesTheHandBuiltLayout)
{
    // 5 GB total: sizes past 32 bits must survive the file.
    const qint64 big = 5LL * 1024 * 1024 * 1024;
    const QByteArray expected = handBuiltRecord(-12345, 1, "song.mp3", 3, big, big - 7, 4096,
                                                "/home/op/song.mp3", "/media/music/song.mp3");
    TransferRecord r;
    r.id = -12345;
    r.status = 1;
    r.name = "song.mp3";
    r.failTicks = 3;
    r.total = big;
    r.done = big - 7;
    r.lastDone = 4096;
    r.sourcePath = "/home/op/song.mp3";
    r.targetPath = "/media/music/song.mp3";
    // Comparing hex strings makes a mismatch print both records readably.
    EXPECT_EQ(OrvFileNote::encodeRecord(r).toHex(), expected.toHex());

    TransferRecord back;
    ASSERT_TRUE(OrvFileNote::decodeRecord(expected.constData(), expected.size(), &back));
    EXPECT_EQ(back.id, -12345);
    EXPECT_EQ(back.status, 1);
    EXPECT_EQ(back.name, QByteArray("song.mp3"));
    EXPECT_EQ(back.failTicks, 3);
    EXPECT_EQ(back.total, big);
    EXPECT_EQ(back.done, big - 7);
    EXPECT_EQ(back.lastDone, 4096);
    EXPECT_EQ(back.sourcePath, QByteArray("/home/op/song.mp3"));
    EXPECT_EQ(back.targetPath, QByteArray("/media/music/song.mp3"));
}

TEST(MediaNote, FileRoundTripsByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("UploadAndDownloadNote");
    // The second entry has a UTF-8 name and a total of 3,000,000,000, which is above the qint32
    // maximum of 2,147,483,647.
    const QByteArray fixture =
        entry(handBuiltRecord(-1, 0, "a.mp3", 0, 100, 50, 40, "/srv/a.mp3", "/tmp/a.mp3")) +
        entry(handBuiltRecord(-2, 6, "\xe6\xad\x8c.mp3", 2, 3000000000LL, 0, 0, "/l/x.mp3",
                              "/srv/\xe6\xad\x8c.mp3"));
    writeFile(path, fixture);

    OrvFileNote note(path);
    const OrvFileNote::ReadResult read = note.read();
    EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join('\n').toStdString();
    ASSERT_EQ(read.records.size(), 2);
    EXPECT_EQ(read.records[1].total, 3000000000LL);

    const QString copy = dir.filePath("copy");
    ASSERT_TRUE(OrvFileNote(copy).write(read.records));
    // Writing the decoded records back must reproduce the fixture exactly, marker and padding
    // included.
    EXPECT_EQ(readFile(copy).toHex(), fixture.toHex());
}

TEST(MediaNote, TranscoderHandleIsWrittenAsZero)
{
    QByteArray raw = handBuiltRecord(-9, 1, "t.mp3", 0, 10, 0, 0, "s", "t");
    // A nonzero value is planted at bytes 680–683. After decoding and encoding again, both 32-bit
    // words at 680 and 684 must be zero.
    qToLittleEndian<quint32>(0xdeadbeef, raw.data() + 680); // a pointer of some earlier run
    TransferRecord r;
    ASSERT_TRUE(OrvFileNote::decodeRecord(raw.constData(), raw.size(), &r));
    const QByteArray again = OrvFileNote::encodeRecord(r);
    EXPECT_EQ(qFromLittleEndian<quint32>(again.constData() + 680), 0u);
    EXPECT_EQ(qFromLittleEndian<quint32>(again.constData() + 684), 0u);
}

TEST(MediaNote, PathTooLongForItsFieldIsNotStored)
{
    TransferRecord r;
    r.id = 7;
    r.name = "n.mp3";
    // Each path field is 256 bytes, so 255 bytes plus the NUL fit. A 256-byte path is stored as an
    // empty field, all zeros, not as a truncated prefix.
    r.sourcePath = QByteArray(255, 'a'); // fits with its NUL
    r.targetPath = QByteArray(256, 'b'); // does not
    const QByteArray rec = OrvFileNote::encodeRecord(r);
    ASSERT_EQ(rec.size(), 688);
    TransferRecord back;
    ASSERT_TRUE(OrvFileNote::decodeRecord(rec.constData(), rec.size(), &back));
    EXPECT_EQ(back.sourcePath, r.sourcePath);
    EXPECT_TRUE(back.targetPath.isEmpty());
    EXPECT_EQ(rec.mid(424, 256), QByteArray(256, '\0')); // no cut-off prefix either
}

TEST(MediaNote, LongNameIsCutWithoutSplittingACharacter)
{
    TransferRecord r;
    // 1 + 50 × 3 = 151 bytes. The 128-byte name field leaves 127 usable bytes, which hold the "x"
    // and 42 whole three-byte characters, since 1 + 126 = 127.
    r.name = QByteArray("x") + QByteArray("\xe6\xad\x8c").repeated(50); // 151 bytes
    const QByteArray rec = OrvFileNote::encodeRecord(r);
    TransferRecord back;
    ASSERT_TRUE(OrvFileNote::decodeRecord(rec.constData(), rec.size(), &back));
    EXPECT_EQ(back.name.size(), 1 + 3 * 42); // 127 would split the 43rd character
    EXPECT_TRUE(r.name.startsWith(back.name));
}

struct HostileCase
{
    const char *label;
    QByteArray bytes;
    int records;        // records that must come back
    bool expectProblem; // a problem line must be reported
};

QByteArray goodEntry(qint32 id)
{
    return entry(handBuiltRecord(id, 0, "ok.mp3", 0, 10, 5, 5, "/srv/ok.mp3", "/tmp/ok.mp3"));
}

// Fills one string field entirely with 'Z', so the decoder finds no terminator inside it.
QByteArray withField(int offset, int size)
{
    QByteArray rec = handBuiltRecord(-3, 0, "n", 0, 1, 0, 0, "s", "t");
    std::memset(rec.data() + offset, 'Z', size_t(size)); // the whole field, no NUL anywhere
    return entry(rec);
}

// Builds an entry with the given sizes and status, to test the value checks.
QByteArray sizes(qint64 total, qint64 done, qint32 status)
{
    return entry(handBuiltRecord(-4, status, "n", 0, total, done, 0, "s", "t"));
}

class MediaNoteHostile : public ::testing::TestWithParam<HostileCase>
{
};

// Only as many records as the case allows may come back, with a problem reported exactly when
// expected. Every returned string must be shorter than its field, leaving room for the NUL.
TEST_P(MediaNoteHostile, ReadsOnlyWhatIsSound)
{
    const HostileCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("note");
    writeFile(path, c.bytes);
    const OrvFileNote::ReadResult read = OrvFileNote(path).read();
    EXPECT_EQ(read.records.size(), c.records);
    EXPECT_EQ(!read.problems.isEmpty(), c.expectProblem);
    for (const TransferRecord &r : read.records) {
        EXPECT_LT(r.name.size(), 128);
        EXPECT_LT(r.sourcePath.size(), 256);
        EXPECT_LT(r.targetPath.size(), 256);
    }
}

// Each case gives the records expected and whether a problem is reported. Ones with a good entry
// before a bad one expect that good record. "name without NUL" is followed by a good entry that
// still comes back, so reading goes on past a rejected record when the framing is intact. Negative
// sizes, done past total and status 7 are each rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, MediaNoteHostile,
    ::testing::Values(
        HostileCase{"empty", QByteArray(), 0, false},
        HostileCase{"truncated record", goodEntry(-1) + goodEntry(-2).left(300), 1, true},
        HostileCase{"magic only", goodEntry(-1) + QByteArray("class"), 1, true},
        HostileCase{"wrong magic", goodEntry(-1) + goodEntry(-2).replace(0, 6, "classa"), 1, true},
        HostileCase{"garbage", QByteArray(5000, '\xff'), 0, true},
        HostileCase{"name without NUL", withField(12, 128) + goodEntry(-5), 1, true},
        HostileCase{"source without NUL", goodEntry(-5) + withField(168, 256), 1, true},
        HostileCase{"target without NUL", withField(424, 256), 0, true},
        HostileCase{"negative size", sizes(-1, 0, 0), 0, true},
        HostileCase{"done past total", sizes(10, 11, 0), 0, true},
        HostileCase{"unknown status", sizes(10, 0, 7), 0, true}),
    [](const ::testing::TestParamInfo<HostileCase> &info) {
        // gtest parameter names allow only letters, digits and underscores, so every other
        // character in the label becomes '_'.
        std::string name = info.param.label;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(MediaNote, HugeFileIsReadOnlyUpToTheBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("note");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray one = goodEntry(-1);
        // 11 chunks of 1,000 entries write 11,000 entries, about 7.6 MB, before the file is
        // stretched to 4 GiB. The read must stop at `kMaxEntries` and report a problem instead of
        // loading the rest.
        QByteArray chunk = one.repeated(1000);
        for (int i = 0; i < 11; ++i)
            ASSERT_EQ(f.write(chunk), chunk.size());
        // The file claims gigabytes past that: a sparse tail costs no disk.
        ASSERT_TRUE(f.resize(4LL * 1024 * 1024 * 1024));
    }
    const OrvFileNote::ReadResult read = OrvFileNote(path).read();
    EXPECT_EQ(read.records.size(), OrvFileNote::kMaxEntries);
    EXPECT_FALSE(read.problems.isEmpty());
}

TEST(MediaNote, MissingFileIsAnEmptyList)
{
    QTemporaryDir dir;
    // A missing file is not a problem, just an empty note.
    const OrvFileNote::ReadResult read = OrvFileNote(dir.filePath("none")).read();
    EXPECT_TRUE(read.records.isEmpty());
    EXPECT_TRUE(read.problems.isEmpty());
}

TEST(MediaNote, IdIsTheDjb2HashOfTheName)
{
    // The id is djb2: start at 5381, then h = h × 33 + byte for each byte. For example, "a" gives
    // 177,573 + 97 = 177,670, and "ab" gives 177,670 × 33 + 98 = 5,863,208.
    struct
    {
        QByteArray name;
        qint32 id;
    } cases[] = {
        {"", 5381},
        {"a", 5381 * 33 + 'a'},
        {"ab", (5381 * 33 + 'a') * 33 + 'b'},
        // Wraps past 32 bits and keeps 31; bytes above 0x7f count unsigned.
        {"music_file_long_name.mp3", 70860626},
        {"\xe6\xad\x8c", 193633316},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(orvNameHash(c.name), c.id) << c.name.constData();
        // The id is kept to 31 bits, so it is never negative.
        EXPECT_GE(orvNameHash(c.name), 0);
    }
}

} // namespace
