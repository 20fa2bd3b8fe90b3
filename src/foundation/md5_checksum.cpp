/*
 * Computes MD5 digests as 32 lower-case hexadecimal characters, from a path, an open file, a
 * buffer or pieces fed in turn. The GetMD5 forms each use an object of their own: they pass the
 * data to Update and take the text from Final, and the file forms throw std::system_error when
 * opening or reading fails. Update cuts the input into 64-byte blocks for Transform, which mixes
 * them into the four state words. Final pads the message, turns the state into text and resets the
 * object for another message.
 */
#include "foundation/md5_checksum.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

namespace {

// MD5 prescribes these starting words; any other value would change every digest.
constexpr std::uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

inline std::uint32_t Load32(const std::uint8_t* p) {
    // Putting the word together byte by byte gives the low-byte-first order MD5 needs on any
    // machine and at any alignment: bytes 01 02 03 04 give 0x04030201.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline std::uint32_t RotateLeft(std::uint32_t x, int n) {
    // n has to be 1 to 31, since a shift by 32 is undefined; the steps below use 4 to 23.
    return (x << n) | (x >> (32 - n));
}

// Each round function is written so that the least of it waits for b, the value the step
// before has just made: the message word and constant are added first, and G's two halves,
// which never overlap in their bits, are added one by one, the half without b first.
struct F {
    static std::uint32_t Add(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // Takes the bit of c where b is 1 and the bit of d where b is 0, without computing ~b.
        return a + (d ^ (b & (c ^ d)));
    }
};
struct G {
    static std::uint32_t Add(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // Here d does the choosing: b where d is 1, c where it is 0.
        return a + (c & ~d) + (b & d);
    }
};
struct H {
    static std::uint32_t Add(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        return a + (b ^ (c ^ d));
    }
};
struct I {
    static std::uint32_t Add(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        return a + (c ^ (b | ~d));
    }
};

template <typename Round>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                 std::uint32_t x, int s, std::uint32_t t) {
    // Only a changes; the other three words are inputs. The sums wrap modulo 2^32, which is part
    // of the algorithm, so the words must stay unsigned 32-bit.
    a = b + RotateLeft(Round::Add(a + x + t, b, c, d), s);
}

// The sixteen message words of a block.
struct MessageWords {
    const std::uint8_t* block;
    // i runs from 0 to 15; word 2, for example, is read from bytes 8 to 11.
    std::uint32_t operator()(int i) const { return Load32(block + 4 * i); }
};

// The first round: sixteen steps of F.
inline void RoundF(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                   const MessageWords& x) {
    // Instead of moving values between variables, each call shifts the argument order, so the word
    // just written is the next step's b. After four steps the order is back at the start. This
    // round takes the message words in sequence.
    Step<F>(a, b, c, d, x(0), 7, 0xd76aa478);
    Step<F>(d, a, b, c, x(1), 12, 0xe8c7b756);
    Step<F>(c, d, a, b, x(2), 17, 0x242070db);
    Step<F>(b, c, d, a, x(3), 22, 0xc1bdceee);
    Step<F>(a, b, c, d, x(4), 7, 0xf57c0faf);
    Step<F>(d, a, b, c, x(5), 12, 0x4787c62a);
    Step<F>(c, d, a, b, x(6), 17, 0xa8304613);
    Step<F>(b, c, d, a, x(7), 22, 0xfd469501);
    Step<F>(a, b, c, d, x(8), 7, 0x698098d8);
    Step<F>(d, a, b, c, x(9), 12, 0x8b44f7af);
    Step<F>(c, d, a, b, x(10), 17, 0xffff5bb1);
    Step<F>(b, c, d, a, x(11), 22, 0x895cd7be);
    Step<F>(a, b, c, d, x(12), 7, 0x6b901122);
    Step<F>(d, a, b, c, x(13), 12, 0xfd987193);
    Step<F>(c, d, a, b, x(14), 17, 0xa679438e);
    Step<F>(b, c, d, a, x(15), 22, 0x49b40821);
}

// The second round: sixteen steps of G.
inline void RoundG(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                   const MessageWords& x) {
    // The word index starts at 1 and goes up by 5 modulo 16 (1, 6, 11, 0, ...), so each word is
    // still used exactly once.
    Step<G>(a, b, c, d, x(1), 5, 0xf61e2562);
    Step<G>(d, a, b, c, x(6), 9, 0xc040b340);
    Step<G>(c, d, a, b, x(11), 14, 0x265e5a51);
    Step<G>(b, c, d, a, x(0), 20, 0xe9b6c7aa);
    Step<G>(a, b, c, d, x(5), 5, 0xd62f105d);
    Step<G>(d, a, b, c, x(10), 9, 0x02441453);
    Step<G>(c, d, a, b, x(15), 14, 0xd8a1e681);
    Step<G>(b, c, d, a, x(4), 20, 0xe7d3fbc8);
    Step<G>(a, b, c, d, x(9), 5, 0x21e1cde6);
    Step<G>(d, a, b, c, x(14), 9, 0xc33707d6);
    Step<G>(c, d, a, b, x(3), 14, 0xf4d50d87);
    Step<G>(b, c, d, a, x(8), 20, 0x455a14ed);
    Step<G>(a, b, c, d, x(13), 5, 0xa9e3e905);
    Step<G>(d, a, b, c, x(2), 9, 0xfcefa3f8);
    Step<G>(c, d, a, b, x(7), 14, 0x676f02d9);
    Step<G>(b, c, d, a, x(12), 20, 0x8d2a4c8a);
}

// The third round: sixteen steps of H.
inline void RoundH(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                   const MessageWords& x) {
    // The index starts at 5 and goes up by 3 modulo 16: 5, 8, 11, 14, 1 and so on.
    Step<H>(a, b, c, d, x(5), 4, 0xfffa3942);
    Step<H>(d, a, b, c, x(8), 11, 0x8771f681);
    Step<H>(c, d, a, b, x(11), 16, 0x6d9d6122);
    Step<H>(b, c, d, a, x(14), 23, 0xfde5380c);
    Step<H>(a, b, c, d, x(1), 4, 0xa4beea44);
    Step<H>(d, a, b, c, x(4), 11, 0x4bdecfa9);
    Step<H>(c, d, a, b, x(7), 16, 0xf6bb4b60);
    Step<H>(b, c, d, a, x(10), 23, 0xbebfbc70);
    Step<H>(a, b, c, d, x(13), 4, 0x289b7ec6);
    Step<H>(d, a, b, c, x(0), 11, 0xeaa127fa);
    Step<H>(c, d, a, b, x(3), 16, 0xd4ef3085);
    Step<H>(b, c, d, a, x(6), 23, 0x04881d05);
    Step<H>(a, b, c, d, x(9), 4, 0xd9d4d039);
    Step<H>(d, a, b, c, x(12), 11, 0xe6db99e5);
    Step<H>(c, d, a, b, x(15), 16, 0x1fa27cf8);
    Step<H>(b, c, d, a, x(2), 23, 0xc4ac5665);
}

// The fourth round: sixteen steps of I.
inline void RoundI(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                   const MessageWords& x) {
    // The index starts at 0 and goes up by 7 modulo 16: 0, 7, 14, 5 and so on.
    Step<I>(a, b, c, d, x(0), 6, 0xf4292244);
    Step<I>(d, a, b, c, x(7), 10, 0x432aff97);
    Step<I>(c, d, a, b, x(14), 15, 0xab9423a7);
    Step<I>(b, c, d, a, x(5), 21, 0xfc93a039);
    Step<I>(a, b, c, d, x(12), 6, 0x655b59c3);
    Step<I>(d, a, b, c, x(3), 10, 0x8f0ccc92);
    Step<I>(c, d, a, b, x(10), 15, 0xffeff47d);
    Step<I>(b, c, d, a, x(1), 21, 0x85845dd1);
    Step<I>(a, b, c, d, x(8), 6, 0x6fa87e4f);
    Step<I>(d, a, b, c, x(15), 10, 0xfe2ce6e0);
    Step<I>(c, d, a, b, x(6), 15, 0xa3014314);
    Step<I>(b, c, d, a, x(13), 21, 0x4e0811a1);
    Step<I>(a, b, c, d, x(4), 6, 0xf7537e82);
    Step<I>(d, a, b, c, x(11), 10, 0xbd3af235);
    Step<I>(c, d, a, b, x(2), 15, 0x2ad7d2bb);
    Step<I>(b, c, d, a, x(9), 21, 0xeb86d391);
}

[[noreturn]] void ThrowFileError(const std::string& what) {
    // A stream call can fail without setting errno; EIO then stands in, so the exception never
    // carries the code for success.
    throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(), what);
}

std::string DigestOfOpenFile(std::FILE* file, const std::string& what) {
    CMD5Checksum checksum;
    // A multiple of 64, so full reads are hashed straight from here without passing through the
    // checksum's own buffer.
    std::uint8_t block[1024];
    for (;;) {
        // Cleared before each read, so that a leftover code is not reported as the cause of a
        // failure.
        errno = 0;
        const std::size_t n = std::fread(block, 1, sizeof block, file);
        if (n > 0) checksum.Update(block, n);
        // Only a short read can mean the end or an error. A file of 2500 bytes arrives as 1024,
        // 1024 and 452; one of exactly 1024 needs a second read that returns 0.
        if (n == sizeof block) continue;
        // Tested before Final, so a file that was read only in part gives an exception and no
        // digest.
        if (std::ferror(file)) ThrowFileError(what);
        return checksum.Final();
    }
}

} // namespace

std::string CMD5Checksum::GetMD5(const std::string& path) {
    errno = 0;
    // The holder closes the file on every way out, including an exception while reading; for a
    // null pointer it does not call fclose.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) ThrowFileError("cannot open " + path);
    return DigestOfOpenFile(file.get(), "cannot read " + path);
}

std::string CMD5Checksum::GetMD5(std::FILE* file) {
    if (!file) throw std::system_error(EBADF, std::generic_category(), "no file");
    // Hashing begins at the file's current position, not at its start, and the file is left open
    // for the caller.
    return DigestOfOpenFile(file, "cannot read file");
}

std::string CMD5Checksum::GetMD5(const void* buffer, std::size_t length) {
    CMD5Checksum checksum;
    checksum.Update(buffer, length);
    return checksum.Final();
}

CMD5Checksum::CMD5Checksum() {
    Reset();
}

void CMD5Checksum::Reset() {
    std::memset(buffer_, 0, sizeof buffer_);
    // The buffer's fill level is worked out from this count, so zeroing it also marks the buffer
    // empty.
    bitCount_ = 0;
    std::memcpy(state_, kInitialState, sizeof state_);
}

void CMD5Checksum::Update(const void* bytes, std::size_t count) {
    const auto* input = static_cast<const std::uint8_t*>(bytes);
    // Bits to bytes, then modulo 64: after 70 bytes the count is 560 and 6 bytes are waiting. This
    // must be read before the next line adds the new input.
    std::size_t used = std::size_t(bitCount_ >> 3) & 63;
    bitCount_ += std::uint64_t(count) << 3;
    if (used > 0) {
        // Takes no more than completes the waiting block: with 6 bytes waiting and 100 arriving,
        // 58 are taken and 42 remain.
        const std::size_t take = std::min(count, 64 - used);
        std::memcpy(buffer_ + used, input, take);
        input += take;
        count -= take;
        used += take;
        // The block is still short, so its bytes wait for a later Update or for the padding.
        if (used < 64) return;
        Transform(buffer_, 1);
    }
    const std::size_t blocks = count / 64;
    // Whole blocks are hashed where they lie, without a copy; a count of 0 leaves the state as it
    // is.
    Transform(input, blocks);
    input += 64 * blocks;
    count -= 64 * blocks;
    // Nothing is waiting in the buffer at this point, so the tail, at most 63 bytes, goes to its
    // start.
    if (count > 0) std::memcpy(buffer_, input, count);
}

std::string CMD5Checksum::Final() {
    // The length is saved before padding because Update counts the padding bytes too. MD5 stores
    // it low byte first.
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = std::uint8_t(bitCount_ >> (8 * i));
    // A single 0x80, zeros up to 56 bytes modulo 64, then the bit length of the message.
    static constexpr std::uint8_t kPadding[64] = {0x80};
    const std::size_t used = std::size_t(bitCount_ >> 3) & 63;
    // With 3 bytes waiting, 53 are added to reach 56; with 60 waiting, 60 are added to reach 120,
    // which is 56 in the next block. At least one byte is added, and at most 64 (when 56 wait),
    // the size of the table.
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    // These eight bytes complete the block, so this call runs the last Transform and leaves
    // nothing waiting.
    Update(length, 8);

    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        // Each state word is written out low byte first: i = 5 picks word 1 shifted right by 8,
        // its second byte.
        const std::uint8_t byte = std::uint8_t(state_[i / 4] >> (8 * (i % 4)));
        text[2 * i] = kHex[byte >> 4];
        text[2 * i + 1] = kHex[byte & 15];
    }
    // Has to follow the text loop, since it overwrites the state.
    Reset();
    return text;
}

void CMD5Checksum::Transform(const std::uint8_t* blocks, std::size_t count) {
    // The state stays in registers from one block to the next.
    std::uint32_t sa = state_[0], sb = state_[1], sc = state_[2], sd = state_[3];
    // The caller guarantees 64 * count readable bytes at blocks.
    for (const std::uint8_t* block = blocks; block < blocks + 64 * count; block += 64) {
        // The message words are read where they are, as each step needs them.
        const MessageWords x{block};
        // The rounds work on copies because the values from before the block are needed again
        // below.
        std::uint32_t a = sa, b = sb, c = sc, d = sd;

        RoundF(a, b, c, d, x);
        RoundG(a, b, c, d, x);
        RoundH(a, b, c, d, x);
        RoundI(a, b, c, d, x);

        // MD5 adds the old state to the mixed one; without this the digest would be wrong, and the
        // rounds alone could be run backwards.
        sa += a;
        sb += b;
        sc += c;
        sd += d;
    }
    // Stored once, after the last block, so state_ is out of date while the loop runs.
    state_[0] = sa;
    state_[1] = sb;
    state_[2] = sc;
    state_[3] = sd;
}
