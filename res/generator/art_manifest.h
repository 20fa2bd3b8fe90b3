// The art list: one line per picture the skin names, read from a plain-text manifest.
//
//   FILE KIND WIDTHxHEIGHT [KEY=VALUE ...]      # comment
//
// KIND selects a drawing routine (art_kinds.h); the keys are that routine's parameters and may
// repeat (a dialog lists each of its areas as its own "panel=", "well=", ... item). Values hold
// no blanks: an underscore in a value stands for one. Texts are UTF-8.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct ArtEntry {
    QString file;
    QString kind;
    int width = 0;
    int height = 0;
    std::vector<std::pair<QString, QString>> params;
    int line = 0;

    QString Value(const QString& key, const QString& fallback = QString()) const;
    int Int(const QString& key, int fallback) const;
    QStringList Values(const QString& key) const;
};

// Splits "x,y,w,h[,more...]" into a rectangle and the items after the fourth.
QRect ParseRect(const QString& text, QStringList* rest = nullptr);

// Reads the manifest; false with a message naming the line on a malformed entry.
bool ReadManifest(const QString& path, std::vector<ArtEntry>& entries, QString& error);
