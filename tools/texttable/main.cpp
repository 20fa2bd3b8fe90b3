// texttable: turns a list of named texts written in UTF-8 into a header of their Big5 bytes.
//
//     texttable <list> <header> <namespace>
//
// A line of the list is `Name = "text"`, a comment (`#` first) or blank; a line that is only a
// quoted text continues the text above it, so that a long text keeps its shape. A text takes the
// escapes \" \\ \n \r \t; anything else is written as it should read. Each text becomes
// `inline constexpr char kName[]` holding its Big5 bytes, with the text beside it. A line that
// cannot be read, a name given twice, or a text that has no Big5 spelling stops the build with
// the list's name and the line number.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Text {
    std::string name;
    std::vector<std::string> quoted; // as written in the list, for the comment beside the bytes
    std::string big5;
};

class Big5Encoder {
public:
    Big5Encoder() : cd_(iconv_open("CP950", "UTF-8")) {}
    ~Big5Encoder() {
        if (Ready()) iconv_close(cd_);
    }
    Big5Encoder(const Big5Encoder&) = delete;
    Big5Encoder& operator=(const Big5Encoder&) = delete;

    bool Ready() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // False when a character of the text has no Big5 spelling (or the text is not UTF-8).
    bool Encode(const std::string& utf8, std::string& big5) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> in(utf8.begin(), utf8.end());
        std::vector<char> out(utf8.size() * 2 + 8);
        char* src = in.data();
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            return false;
        }
        big5.assign(out.data(), dst);
        return true;
    }

private:
    iconv_t cd_;
};

bool IsName(const std::string& name) {
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The text between the quotes with its escapes resolved; false when it is not one quoted text.
bool Unquote(const std::string& quoted, std::string& text) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
    text.clear();
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"') return false;
        if (c != '\\') {
            text += c;
            continue;
        }
        if (i + 2 >= quoted.size()) return false;
        switch (quoted[++i]) {
        case '"':
            text += '"';
            break;
        case '\\':
            text += '\\';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A C++ string literal of the bytes: ASCII as it is, a double-byte character (its second byte
// may be ASCII, even '\\') and control bytes as \x escapes. A character that would extend the
// escape before it starts a new literal.
std::string Literal(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    bool afterEscape = false;
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        afterEscape = true;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x81 && i + 1 < bytes.size()) {
            escape(c);
            escape(static_cast<unsigned char>(bytes[++i]));
        } else if (c == '\n' || c == '\r' || c == '\t') {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
            afterEscape = false;
        } else if (c >= 0x80 || c < 0x20 || c == 0x7F) {
            escape(c);
        } else {
            if (afterEscape && IsHexDigit(static_cast<char>(c))) out += "\" \"";
            if (c == '"' || c == '\\') out += '\\';
            out += static_cast<char>(c);
            afterEscape = false;
        }
    }
    return out + "\"";
}

bool ReadList(const std::string& path, std::vector<Text>& texts) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    Big5Encoder encoder;
    if (!encoder.Ready()) {
        std::cerr << "texttable: no UTF-8 to Big5 (CP950) conversion on this system\n";
        return false;
    }
    std::set<std::string> names;
    std::string line;
    bool ok = true;
    bool continuable = false; // the last text line read well, so a quoted line may continue it
    for (int number = 1; std::getline(in, line); ++number) {
        std::string trimmed = Trim(line);
        if (trimmed.empty()) {
            continuable = false;
            continue;
        }
        if (trimmed[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            std::cerr << path << ":" << number << ": " << why << "\n";
            ok = false;
        };
        std::string utf8;
        std::string big5;
        if (trimmed[0] == '"') {
            if (texts.empty() || !continuable) {
                fail("a quoted text without a name above it");
            } else if (!Unquote(trimmed, utf8)) {
                fail("not one quoted text");
            } else if (!encoder.Encode(utf8, big5)) {
                fail("no Big5 spelling for " + trimmed);
            } else {
                texts.back().quoted.push_back(trimmed);
                texts.back().big5 += big5;
            }
            continue;
        }
        continuable = false;
        std::size_t eq = trimmed.find('=');
        if (eq == std::string::npos) {
            fail("expected Name = \"text\"");
            continue;
        }
        Text text;
        text.name = Trim(trimmed.substr(0, eq));
        std::string quoted = Trim(trimmed.substr(eq + 1));
        if (!IsName(text.name)) {
            fail("'" + text.name + "' is not a name (a capital, then letters and digits)");
        } else if (!names.insert(text.name).second) {
            fail("'" + text.name + "' is named twice");
        } else if (!Unquote(quoted, utf8)) {
            fail("the text of " + text.name + " is not one quoted text");
        } else if (!encoder.Encode(utf8, text.big5)) {
            fail("the text of " + text.name + " has no Big5 spelling: " + quoted);
        } else {
            text.quoted.push_back(quoted);
            texts.push_back(text);
            continuable = true;
        }
    }
    return ok;
}

std::string Header(const std::string& list, const std::string& space,
                   const std::vector<Text>& texts) {
    std::ostringstream out;
    out << "// Generated by texttable from " << list << ": edit the list, not this file.\n"
        << "#pragma once\n\nnamespace " << space << " {\n\n";
    for (const Text& text : texts) {
        for (const std::string& part : text.quoted)
            out << "// " << part << "\n";
        out << "inline constexpr char k" << text.name << "[] = " << Literal(text.big5) << ";\n";
    }
    out << "\n} // namespace " << space << "\n";
    return out.str();
}

// Writes only a changed header, so that a touched list rebuilds only what its texts changed.
bool WriteIfChanged(const std::string& path, const std::string& content) {
    {
        std::ifstream old(path, std::ios::binary);
        std::ostringstream was;
        was << old.rdbuf();
        if (old && was.str() == content) return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) {
        std::cerr << path << ": cannot be written\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: texttable <list> <header> <namespace>\n";
        return 2;
    }
    std::vector<Text> texts;
    if (!ReadList(argv[1], texts)) return 1;
    return WriteIfChanged(argv[2], Header(argv[1], argv[3], texts)) ? 0 : 1;
}
