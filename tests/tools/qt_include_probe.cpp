// Compiled with the settings of the libraries above the platform, this must not build: only the
// platform may include Qt.
#include <QString>

QString QtAbovePlatform() {
    return QString();
}
