// qinvar_artgen: draws every picture an art list names into an output folder.
//
//   qinvar_artgen ART_LIST OUT_DIR
//
// The file's extension picks the format: .bmp 24-bit BMP, .gif animated GIF, .jpg JPEG.
// Exit 0 on success; otherwise one line on stderr per problem and status 1.
#include "art_kinds.h"
#include "art_manifest.h"
#include "image_files.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

bool Save(const Artwork& art, const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gif")) return WriteGif(art.frames, art.delayMs, path);
    if (suffix == QLatin1String("jpg")) return art.frames[0].save(path, "JPG", 90);
    if (suffix == QLatin1String("bmp")) return WriteBmp24(art.frames[0], path);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qinvar_artgen ART_LIST OUT_DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only fonts are wanted of the GUI: keep the platform's start-up chatter out of the build log.
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    QGuiApplication app(argc, argv);
    std::vector<ArtEntry> entries;
    QString error;
    if (!ReadManifest(QString::fromLocal8Bit(argv[1]), entries, error)) {
        std::fprintf(stderr, "qinvar_artgen: %s\n", qPrintable(error));
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "qinvar_artgen: cannot create %s\n", argv[2]);
        return 1;
    }
    int failures = 0;
    for (const ArtEntry& entry : entries) {
        const ArtRoutine routine = FindArtRoutine(entry.kind);
        Artwork art;
        const QString path = out.filePath(entry.file);
        if (!routine) {
            error = QStringLiteral("unknown kind ") + entry.kind;
        } else if (!routine(entry, art, error)) {
            // error says why
        } else if (art.frames.empty() || art.frames[0].size() != QSize(entry.width, entry.height)) {
            error = QStringLiteral("drawn at the wrong size");
        } else if (!Save(art, path)) {
            error = QStringLiteral("cannot write ") + path;
        } else {
            continue;
        }
        std::fprintf(stderr, "qinvar_artgen: %s line %d (%s): %s\n", argv[1], entry.line,
                     qPrintable(entry.file), qPrintable(error));
        ++failures;
    }
    return failures ? 1 : 0;
}
