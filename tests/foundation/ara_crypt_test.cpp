/*
 * Checks CARACrypt in two ways: against fixed byte lists, and against RegisterCipher, a slow model
 * that computes the same keystream bit by bit. Keystream and Transformed wrap a fresh cipher for
 * each call, so those cases share no state. The remaining tests pin down the rules callers depend
 * on: how keys are brought to twelve bytes, how zero bytes are passed over, and that a second
 * transform restores the data.
 */
#include "foundation/ara_crypt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(std::initializer_list<int> values) {
    return std::vector<unsigned char>(values.begin(), values.end());
}

// The keystream itself: a zero byte given to TransformByte becomes its keystream byte.
std::vector<unsigned char> Keystream(const std::string& key, std::size_t count) {
    // Zeros show the keystream only because TransformByte works on them too; Transform passes over
    // zero bytes.
    CARACrypt cipher;
    cipher.SetKey(key);
    std::vector<unsigned char> stream(count, 0);
    for (unsigned char& byte : stream)
        cipher.TransformByte(byte);
    return stream;
}

std::vector<unsigned char> Transformed(const std::string& key, std::string data) {
    CARACrypt cipher;
    cipher.Transform(key, data.data(), data.size());
    return std::vector<unsigned char>(data.begin(), data.end());
}

// The cipher as its three registers define it, one step at a time, to hold the fast one to.
class RegisterCipher {
public:
    explicit RegisterCipher(std::string key) {
        if (key.empty()) key = "Qinvar16Ara!";
        for (std::size_t i = 0; key.size() < 12; ++i)
            key += key[i];
        for (int i = 0; i < 4; ++i) {
            // The signed widening matters: a byte of 0x80 or more sets all higher bits and so
            // wipes out the bytes before it. A4 A4 A4 E5 gives 0xFFFFFFE5, while B1 4B BD 58 gives
            // 0xFFFFBD58.
            r1_ = (r1_ << 8) | std::uint32_t(std::int32_t(static_cast<signed char>(key[i])));
            r2_ = (r2_ << 8) | std::uint32_t(std::int32_t(static_cast<signed char>(key[i + 4])));
            r3_ = (r3_ << 8) | std::uint32_t(std::int32_t(static_cast<signed char>(key[i + 8])));
        }
        // A register of zero would stay zero through every shift, so each one whose four key bytes
        // are all zero gets its own initial value.
        if (r1_ == 0) r1_ = 0x13579BDF;
        if (r2_ == 0) r2_ = 0x2468ACE0;
        if (r3_ == 0) r3_ = 0xFDB97531;
    }

    void Transform(unsigned char* bytes, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            if (bytes[i] == 0) continue;
            const unsigned char out = bytes[i] ^ NextByte();
            // A result of zero is not stored, but the keystream byte is used up all the same.
            if (out != 0) bytes[i] = out;
        }
    }

    unsigned char NextByte() {
        // Each step clocks only one of r2 and r3, chosen by the low bit of r1, and the other's bit
        // is held. Both bits are read afresh here, so a register not yet clocked in this byte
        // gives its current low bit.
        unsigned p = r2_ & 1, q = r3_ & 1, k = 0;
        for (int step = 0; step < 8; ++step) {
            if (r1_ & 1) {
                r1_ = ((r1_ ^ 0x29717796) >> 1) | 0x80000000;
                p = r2_ & 1;
                if (p) {
                    // The bit shifted out also fills the top of the register: a 1 sets the top two
                    // bits of r2 or the top four of r3, a 0 clears them.
                    r2_ = (((r2_ ^ 0x64894795) >> 1) & 0x3FFFFFFF) | 0xC0000000;
                } else {
                    r2_ = (r2_ >> 1) & 0x3FFFFFFF;
                }
            } else {
                r1_ >>= 1;
                q = r3_ & 1;
                if (q) {
                    r3_ = (((r3_ ^ 0x53264990) >> 1) & 0x0FFFFFFF) | 0xF0000000;
                } else {
                    r3_ = (r3_ >> 1) & 0x0FFFFFFF;
                }
            }
            // The first step's bit ends up highest: 0x51 is 01010001, so its first step gave 0.
            k = (k << 1) | (p ^ q);
        }
        return static_cast<unsigned char>(k);
    }

private:
    std::uint32_t r1_ = 0x13579BDF, r2_ = 0x2468ACE0, r3_ = 0xFDB97531;
};

// These bytes do not come from RegisterCipher, so a mistake shared by the model and the cipher
// would still show here.
TEST(ARACryptTest, KnownKeystreams) {
    const struct {
        std::string key;
        std::vector<unsigned char> stream;
    } cases[] = {
        {"Brambly", Bytes({0x51, 0x78, 0xE5, 0x12, 0x3B, 0xFC, 0x1E, 0xE3, 0x2F, 0xFF, 0xDC,
                           0x8E, 0x8E, 0xEF, 0x8B, 0x62, 0x23, 0xC0, 0xCC, 0x08, 0x9B, 0xDB,
                           0x12, 0xF2, 0x01, 0x65, 0xE2, 0xDF, 0x83, 0x01, 0x09, 0xFF})},
        {"7E7E7E7E7E7E", Bytes({0x72, 0x83, 0xF6, 0x09, 0xCB, 0x18, 0x07, 0xE7, 0xC8, 0x3C, 0x76,
                                0x2B, 0xF3, 0x6C, 0x0B, 0x80})},
        // "中文測試": key bytes of 0x80 and more are widened as signed values.
        {"\xA4\xA4\xA4\xE5\xB1\x4B\xBD\x58",
         Bytes({0xF5, 0x19, 0x7A, 0x1D, 0x69, 0x1B, 0xC7, 0x37, 0x0F, 0x15, 0x0E, 0xF9, 0x7D, 0xA7,
                0x88, 0x0B})},
        {std::string(12, '\xFF'), Bytes({0x0F, 0x76, 0xC1, 0x04, 0xA0, 0xED, 0x14, 0xE2})},
        // All-zero registers fall back to their initial values.
        {std::string(12, '\0'), Bytes({0xC0, 0x25, 0xE3, 0xBA, 0xBF, 0xE1, 0x5F, 0x23})},
        // A short key is repeated to 12 bytes.
        {"A", Bytes({0x6C, 0x16, 0xA4, 0xEF, 0x1E, 0x84, 0x10, 0x3B})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Keystream(c.key, c.stream.size()), c.stream) << c.key;
    }
}

// Random keys (bytes of every value, zeros among them) over buffers of many lengths, starting
// at every alignment, with zero bytes sparse, dense or in runs: the whole-buffer transform
// and TransformByte both give exactly the register form's bytes.
TEST(ARACryptTest, MatchesRegisterFormOnRandomKeysAndData) {
    std::mt19937 random(20261212);
    const std::size_t lengths[] = {0,   1,    2,    15,   16,   17,   31,   33,
                                   255, 1023, 1024, 1025, 1040, 4099, 70001};
    for (int round = 0; round < 24; ++round) {
        // Lengths of 0 to 15 cover the empty key, keys that are repeated, the exact twelve bytes
        // and keys that are cut.
        std::string key(random() % 16, '\0');
        for (char& c : key)
            c = static_cast<char>(random());
        // With 0 no zeros are added on purpose; 2 blanks about half the bytes. The long runs below
        // come in rounds 4, 9, 14 and 19, once with each density.
        const unsigned zeroEvery = std::vector<unsigned>{0, 2, 7, 97}[round % 4];
        for (std::size_t length : lengths) {
            const std::size_t offset = random() % 16;
            // The bytes before the offset are compared as well, so a write ahead of the buffer's
            // start fails the test.
            std::vector<unsigned char> data(offset + length);
            for (std::size_t i = 0; i < data.size(); ++i) {
                data[i] = static_cast<unsigned char>(random());
                // zeroEvery is tested first, as a remainder by 0 would be undefined.
                if (zeroEvery && random() % zeroEvery == 0) data[i] = 0;
                // Runs of zeros longer than a block.
                if (round % 5 == 4 && (i / 40) % 3 == 0) data[i] = 0;
            }
            std::vector<unsigned char> expected = data;
            RegisterCipher(key).Transform(expected.data() + offset, length);
            std::vector<unsigned char> fast = data;
            CARACrypt cipher;
            cipher.Transform(key, fast.data() + offset, length);
            ASSERT_EQ(fast, expected) << "round " << round << " length " << length;
            // The registers end where the register form leaves them.
            RegisterCipher after(key);
            std::vector<unsigned char> skipped = data;
            after.Transform(skipped.data() + offset, length);
            // Four equal bytes show that both have used up the same amount of keystream, skipped
            // zeros not counted.
            for (int i = 0; i < 4; ++i) {
                unsigned char byte = 0;
                cipher.TransformByte(byte);
                ASSERT_EQ(byte, after.NextByte()) << "round " << round << " length " << length;
            }
        }
    }
}

TEST(ARACryptTest, KeyIsRepeatedOrCutToTwelveBytes) {
    EXPECT_EQ(Keystream("A", 64), Keystream(std::string(12, 'A'), 64));
    EXPECT_EQ(Keystream("Brambly", 64), Keystream("BramblyBramb", 64));
    EXPECT_EQ(Keystream("ABCDEFGHIJKLMNOP", 64), Keystream("ABCDEFGHIJKL", 64));
    // The empty key stands for a fixed built-in key.
    EXPECT_EQ(Keystream("", 64), Keystream("", 64));
    // Twelve zero bytes are a key of their own, leading to the registers' initial values, not to
    // the built-in key.
    EXPECT_NE(Keystream("", 64), Keystream(std::string(12, '\0'), 64));
}

TEST(ARACryptTest, KnownCiphertexts) {
    const std::string marker = "<_crypt_:_header_>_Gorvin_</_crypt_:_header_>";
    EXPECT_EQ(Transformed("Brambly", marker + std::string(1, '\0')),
              Bytes({0x6D, 0x27, 0x86, 0x60, 0x42, 0x8C, 0x6A, 0xBC, 0x15, 0xA0, 0xB4, 0xEB,
                     0xEF, 0x8B, 0xEE, 0x10, 0x7C, 0xFE, 0x93, 0x4F, 0xF4, 0xA9, 0x64, 0x9B,
                     0x6F, 0x3A, 0xDE, 0xF0, 0xDC, 0x62, 0x7B, 0x86, 0x04, 0x42, 0x49, 0xB5,
                     0xA9, 0x86, 0x46, 0x9C, 0x98, 0x70, 0x8C, 0xB0, 0xF4, 0x00}));
    EXPECT_EQ(Transformed("Brambly", "ABCDEFGH"),
              Bytes({0x10, 0x3A, 0xA6, 0x56, 0x7E, 0xBA, 0x59, 0xAB}));
}

TEST(ARACryptTest, ZeroBytesStayAndDoNotAdvanceTheKeystream) {
    const std::string plain = "settings";
    std::string withZeros;
    for (char c : plain)
        withZeros += std::string("\0\0", 2) + c;
    std::vector<unsigned char> dense = Transformed("Brambly", plain);
    std::vector<unsigned char> sparse = Transformed("Brambly", withZeros);
    ASSERT_EQ(sparse.size(), 3 * dense.size());
    for (std::size_t i = 0; i < dense.size(); ++i) {
        EXPECT_EQ(sparse[3 * i], 0);
        EXPECT_EQ(sparse[3 * i + 1], 0);
        EXPECT_EQ(sparse[3 * i + 2], dense[i]) << i;
    }
}

TEST(ARACryptTest, ByteEqualToItsKeystreamByteStays) {
    // The keystream of "Brambly" starts 51 78 E5: each byte equal to it would become 0.
    EXPECT_EQ(Transformed("Brambly", std::string("\x51\x00\x78\xE5", 4)),
              Bytes({0x51, 0x00, 0x78, 0xE5}));
    // The 01 meets 78 and becomes 79; had the unchanged 51 not counted, it would meet 51 and
    // become 50.
    EXPECT_EQ(Transformed("Brambly", "\x51\x01"), Bytes({0x51, 0x01 ^ 0x78}));
}

TEST(ARACryptTest, SelfInverseAndNeverMakesZeros) {
    std::mt19937 random(1234);
    const std::string keys[] = {"Brambly", "7E7E7E7E7E7E", "\xA4\xA4\xA4\xE5", "", "x"};
    for (const std::string& key : keys) {
        for (std::size_t size : {0, 1, 7, 1000, 65536}) {
            std::string data(size, '\0');
            for (char& c : data)
                c = static_cast<char>(random() % 4 == 0 ? 0 : random());
            std::string copy = data;
            CARACrypt cipher;
            cipher.Transform(key, copy.data(), copy.size());
            for (std::size_t i = 0; i < size; ++i) {
                // Zeros must keep their places exactly: the second pass then skips the same bytes
                // and meets the same keystream, which is what makes the transform its own inverse.
                ASSERT_EQ(copy[i] == '\0', data[i] == '\0') << key << " " << i;
            }
            // The short buffers may hold nothing but zeros, or nothing at all, and then rightly
            // come out unchanged.
            if (size >= 1000) {
                EXPECT_NE(copy, data);
            }
            // The same object again: every transform restarts from the key.
            cipher.Transform(key, copy.data(), copy.size());
            EXPECT_EQ(copy, data) << key << " " << size;
        }
    }
}

TEST(ARACryptTest, TransformTextMatchesTransformAndKeepsKey) {
    CARACrypt cipher;
    std::string text = "<timer:connectservertimeout>10000</timer:connectservertimeout>";
    std::string buffer = text;
    cipher.TransformText("Brambly", text);
    // The key comes back as it was given, seven bytes long, not repeated to twelve.
    EXPECT_EQ(cipher.GetKey(), "Brambly");
    cipher.Transform("Brambly", buffer.data(), buffer.size());
    EXPECT_EQ(text, buffer);
}

} // namespace
