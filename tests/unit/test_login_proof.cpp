/*
 * Checks the HMAC-SHA1 proof the console sends at login, and the login message that carries it.
 * `orvHmacSha1Hex` is tested against fixed key/data/digest vectors and against
 * `referenceHmacSha1`, an HMAC built here directly on `QCryptographicHash`. A login message built
 * at a fixed time is taken apart to check its head, its Content-Length, its JSON fields and the
 * proof over the sign text. Further tests show that the longest accepted credentials are signed in
 * full, and that `setUser` refuses overlong ones and keeps the previous user.
 */
#include <OrvJson.h>
#include <OrvLoginNetHandle.h>
#include <OrvManageCenter.h>

#include <QCryptographicHash>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// HMAC-SHA1 written out from RFC 2104 on top of plain SHA-1, to check the console's proof
// against something that does not share its code path.
std::string referenceHmacSha1(QByteArray key, const QByteArray &message)
{
    // A key longer than the 64-byte SHA-1 block is first replaced by its 20-byte hash. Every key
    // is then zero-padded to 64 bytes.
    if (key.size() > 64)
        key = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    key = key.leftJustified(64, '\0');
    QByteArray inner(64, 0), outer(64, 0);
    // The padded key is XORed with the two HMAC pad bytes, one for the inner block and one for the
    // outer block.
    for (int i = 0; i < 64; ++i) {
        inner[i] = static_cast<char>(key[i] ^ 0x36);
        outer[i] = static_cast<char>(key[i] ^ 0x5c);
    }
    // The result is hash(outer block + hash(inner block + message)), returned as 40 lowercase hex
    // characters.
    const QByteArray innerHash = QCryptographicHash::hash(inner + message, QCryptographicHash::Sha1);
    return QCryptographicHash::hash(outer + innerHash, QCryptographicHash::Sha1)
        .toHex()
        .toStdString();
}

TEST(LoginProof, Rfc2202Vectors)
{
    const struct
    {
        std::string key;
        std::string data;
        const char *digest;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15"
         "\x16\x17\x18\x19",
         std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation",
         "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    // Each vector is checked against both implementations, so a failure shows which one disagrees.
    for (const auto &c : cases) {
        EXPECT_EQ(orvHmacSha1Hex(c.key, c.data), c.digest) << c.data;
        EXPECT_EQ(referenceHmacSha1(QByteArray::fromStdString(c.key),
                                    QByteArray::fromStdString(c.data)),
                  c.digest)
            << c.data;
    }
}

TEST(LoginProof, LoginMessageAtAFixedTime)
{
    OrvManageCenter center;
    ASSERT_EQ(center.setUser("admin", "admin123"), 0);
    const int64_t at = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)).toSecsSinceEpoch();
    const std::string msg = center.loginHandler()->buildLoginMessage(1, at);

    const std::string head = "LOGIN DBP/1.0\r\nCSeq: 1\r\nPacket-Type:TalkManagerLogin\r\n"
                             "Content-Length:";
    ASSERT_EQ(msg.compare(0, head.size(), head), 0) << msg;
    // The body starts after the first blank line. Its size must equal the number written after
    // "Content-Length:".
    const size_t bodyAt = msg.find("\r\n\r\n") + 4;
    const std::string body = msg.substr(bodyAt);
    EXPECT_EQ(std::to_string(body.size()),
              msg.substr(head.size(), msg.find("\r\n", head.size()) - head.size()));

    Json::Value v;
    ASSERT_TRUE(orv::parseJson(body, &v));
    EXPECT_EQ(v["Name"].asString(), "admin");
    EXPECT_EQ(v["Time"].asString(), "2020-01-02 03:04:05");
    const std::string proof = v["PassWord"].asString();
    // The proof is the HMAC keyed by the password, over the text
    // "Name$<name>$PassWord$<password>$Time$<time>".
    EXPECT_EQ(proof, referenceHmacSha1("admin123",
                                       "Name$admin$PassWord$admin123$Time$2020-01-02 03:04:05"));
    // The body has a fixed key order, Name, PassWord, Time, and ends with a newline.
    EXPECT_EQ(body, "{\"Name\":\"admin\",\"PassWord\":\"" + proof +
                        "\",\"Time\":\"2020-01-02 03:04:05\"}\n");
    EXPECT_EQ(proof.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(proof.size(), 40u);
}

TEST(LoginProof, LongestAcceptedCredentialsAreSignedWhole)
{
    const std::string name(19, 'n');
    const std::string password(32, 'p');
    // The fixed parts add up to 40 characters: "Name$" (5), "$PassWord$" (10), "$Time$" (6) and
    // the 19-character time. So 19 + 32 bytes of credentials give 91 characters.
    const std::string sign = orvLoginSignText(name, password, "2020-01-02 03:04:05");
    EXPECT_EQ(sign.size(), 40u + 19u + 32u); // beyond the old 63-character buffer
    Json::Value v;
    ASSERT_TRUE(orv::parseJson(orvLoginBody(name, password, "2020-01-02 03:04:05"), &v));
    EXPECT_EQ(v["PassWord"].asString(),
              referenceHmacSha1(QByteArray::fromStdString(password),
                                QByteArray::fromStdString(sign)));
}

// Limits are counted in bytes: up to 19 for the name and 32 for the password. The seven-character
// name is 21 bytes of UTF-8 and is refused, even though it is fewer than 20 characters.
TEST(LoginProof, OverlongCredentialsAreRefusedNotCut)
{
    OrvManageCenter center;
    const struct
    {
        std::string name;
        std::string password;
        int expected;
    } cases[] = {
        {std::string(19, 'a'), std::string(32, 'b'), OrvNetManage::UserOk},
        {std::string(20, 'a'), "pw", OrvNetManage::UserNameTooLong},
        {"用户名称七个字", "pw", OrvNetManage::UserNameTooLong}, // 21 bytes of UTF-8
        {"admin", std::string(33, 'b'), OrvNetManage::UserPasswordTooLong},
    };
    for (const auto &c : cases)
        EXPECT_EQ(center.setUser(c.name, c.password), c.expected) << c.name;
    // Each refused `setUser` leaves the user of the last accepted call in place.
    EXPECT_EQ(center.loginInfo().name, std::string(19, 'a')); // refusals kept the last good user
}

} // namespace
