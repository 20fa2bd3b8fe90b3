// Writers for the picture files the skin names: uncompressed 24-bit bottom-up BMP (the form
// every bitmap reader of the program takes), animated GIF, and JPEG through Qt.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

bool WriteBmp24(const QImage& image, const QString& path);

// Each frame is reduced to one shared palette of at most 256 colours; the colours that cover
// most pixels are kept exactly (a flat background stays exact). Loops for ever.
bool WriteGif(const std::vector<QImage>& frames, int delayMs, const QString& path);
