/*
 * Parses the art list into ArtEntry records and looks up their parameters. ReadManifest checks
 * only a line's shape and its picture size; parameters stay as text, in file order, until the
 * lookups or ParseRect interpret them. A misspelt key or number therefore passes the reader and
 * surfaces later as a fallback or a zero.
 */
#include "art_manifest.h"

#include <QFile>
#include <QRegularExpression>

// The first of repeated keys wins, and "key=" yields an empty value, not the fallback.
QString ArtEntry::Value(const QString& key, const QString& fallback) const {
    for (const auto& [name, value] : params) {
        if (name == key) return value;
    }
    return fallback;
}

// A missing key reads as an empty string, which fails to convert just as "12px" does. Zero and
// negative numbers come back unchanged.
int ArtEntry::Int(const QString& key, int fallback) const {
    bool ok = false;
    const int value = Value(key).toInt(&ok);
    return ok ? value : fallback;
}

QStringList ArtEntry::Values(const QString& key) const {
    QStringList values;
    for (const auto& [name, value] : params) {
        if (name == key) values << value;
    }
    return values;
}

QRect ParseRect(const QString& text, QStringList* rest) {
    QStringList items = text.split(',');
    // "10,20" becomes 10,20,0,0; an item that is no number also counts as 0.
    while (items.size() < 4)
        items << QStringLiteral("0");
    const QRect rect(items[0].toInt(), items[1].toInt(), items[2].toInt(), items[3].toInt());
    if (rest) *rest = items.mid(4);
    return rect;
}

// Entries are appended, and those read before a bad line remain after a failure.
bool ReadManifest(const QString& path, std::vector<ArtEntry>& entries, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": cannot read");
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression size(QStringLiteral("^(\\d+)x(\\d+)$"));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        const qsizetype hash = line.indexOf('#');
        if (hash >= 0) line.truncate(hash);
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        const QString where = QStringLiteral("%1:%2: ").arg(path).arg(i + 1);
        const auto match = words.size() >= 3 ? size.match(words[2]) : QRegularExpressionMatch();
        if (!match.hasMatch()) {
            error = where + QStringLiteral("expected FILE KIND WIDTHxHEIGHT");
            return false;
        }
        ArtEntry entry;
        entry.file = words[0];
        entry.kind = words[1];
        entry.width = match.captured(1).toInt();
        entry.height = match.captured(2).toInt();
        entry.line = i + 1;
        // A number too big for int converts to 0, so it is refused here too.
        if (entry.width <= 0 || entry.height <= 0 || entry.width > 4096 || entry.height > 4096) {
            error = where + QStringLiteral("size out of range");
            return false;
        }
        for (int w = 3; w < words.size(); ++w) {
            // Refuses a missing '=' and an empty key. The split is at the first '=', so
            // "text=a=b_c" gives "a=b c".
            const qsizetype eq = words[w].indexOf('=');
            if (eq <= 0) {
                error = where + QStringLiteral("expected KEY=VALUE, got ") + words[w];
                return false;
            }
            entry.params.emplace_back(words[w].left(eq), words[w].mid(eq + 1).replace('_', ' '));
        }
        entries.push_back(std::move(entry));
    }
    return true;
}
