#include "NetUtils/Base64Codec.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Encoded(const CBase64Codec& codec)
{
    size_t length = 0;
    const char* text = codec.GetEncoded(length);
    EXPECT_EQ(text[length], '\0');
    return std::string(text, length);
}

std::string Decoded(const CBase64Codec& codec)
{
    size_t length = 0;
    const uint8_t* data = codec.GetDecoded(length);
    EXPECT_EQ(data[length], 0);
    return std::string(reinterpret_cast<const char*>(data), length);
}
}

TEST(Base64Codec, Rfc4648Vectors)
{
    const struct
    {
        std::string raw;
        std::string text;
    } vectors[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                   {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
                   {std::string("\xfb\xff\xbf", 3), "+/+/"}};
    CBase64Codec codec;
    for (const auto& v : vectors)
    {
        codec.Encode(v.raw.data(), v.raw.size());
        EXPECT_EQ(Encoded(codec), v.text) << v.raw;
        EXPECT_TRUE(codec.Decode(v.text.data(), v.text.size()));
        EXPECT_EQ(Decoded(codec), v.raw) << v.text;
    }
}

TEST(Base64Codec, BasicCredentials)
{
    CBase64Codec codec;
    const std::string credentials = "Aladdin:open sesame";
    codec.Encode(credentials.data(), credentials.size());
    EXPECT_EQ(Encoded(codec), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

TEST(Base64Codec, WideTextsTravelAsUtf16LE)
{
    CBase64Codec codec;
    codec.EncodeText(L"ab");
    // 61 00 62 00: the trailing zero byte is encoded and decoded back.
    EXPECT_EQ(Encoded(codec), "YQBiAA==");
    EXPECT_TRUE(codec.Decode("YQBiAA==", 8));
    EXPECT_EQ(Decoded(codec), std::string("a\0b\0", 4));

    EXPECT_TRUE(codec.DecodeText(L"YQBiAA=="));
    EXPECT_EQ(Decoded(codec), std::string("a\0b\0", 4));
}

TEST(Base64Codec, WhiteSpaceIsDroppedAnywhere)
{
    CBase64Codec codec;
    const std::string text = " Zm9v\r\nYm\tFy \x0b\x07";
    EXPECT_TRUE(codec.Decode(text.data(), text.size()));
    EXPECT_EQ(Decoded(codec), "foobar");
    // Unpadded final groups of 2 and 3 characters.
    EXPECT_TRUE(codec.Decode("Zm9vYg", 6));
    EXPECT_EQ(Decoded(codec), "foob");
    EXPECT_TRUE(codec.Decode("Zm9vYmE", 7));
    EXPECT_EQ(Decoded(codec), "fooba");
}

TEST(Base64Codec, MalformedTextIsRefused)
{
    CBase64Codec codec;
    for (const std::string text : {"Zm9v!", "Zg==Zg==", "Zm9vY", "Z"})
    {
        EXPECT_FALSE(codec.Decode(text.data(), text.size())) << text;
        EXPECT_EQ(Decoded(codec), "") << text;
    }
}

TEST(Base64Codec, LargeBuffersGrowAndStayTerminated)
{
    CBase64Codec codec;
    std::string raw(10000, '\0');
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>(i * 7);
    codec.Encode(raw.data(), raw.size());
    const std::string text = Encoded(codec);
    EXPECT_EQ(text.size(), 13336u);
    EXPECT_TRUE(codec.Decode(text.data(), text.size()));
    EXPECT_EQ(Decoded(codec), raw);
    // A shorter result after a long one leaves no stale bytes behind it.
    codec.Encode("f", 1);
    EXPECT_EQ(Encoded(codec), "Zg==");
}
