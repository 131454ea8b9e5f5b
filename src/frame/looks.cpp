#include "frame/looks.h"

#include "frame/caret.h"
#include "platform/qt_version.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <initializer_list>

namespace {
// These layouts were drawn for a 12-pixel CJK GUI font: a caption of n Chinese characters
// is about 12·n pixels wide.
constexpr int guiFontPixels = 12;

// The first of the families that is installed, else the first, for fontconfig to stand in
// for. A font given a single installed family is found at once; a list of families, or one
// that is not there, has Qt work out the fallbacks of each name it holds.
QString installedFamily(std::initializer_list<const char*> families)
{
    static const QStringList installed = qtversion::fontFamilies();
    for (const char* family : families) {
        const QString name = QString::fromUtf8(family);
        if (installed.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return QString::fromUtf8(*families.begin());
}

// Text is drawn character by character, as the system's own controls draw it, without
// OpenType shaping: Chinese, Latin letters and digits come out the same either way, and the
// program no longer runs HarfBuzz over the fonts' shaping tables (a megabyte of memory and
// two million instructions before the first window is drawn). Text that needs shaping gets
// it back (shapeWhenNeeded).
QFont programFont(const QString& family, int pixels)
{
    QFont font;
    font.setFamilies({family});
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont songFont(int pixels)
{
    // AR PL UMing is a Song face standing in where 宋体 is not installed.
    static const QString family =
        installedFamily({"SimSun", "宋体", "AR PL UMing CN", "AR PL UMing TW"});
    QFont font = programFont(family, pixels);
    font.setWeight(QFont::Normal);
    return font;
}

// Whether `text` holds characters that only OpenType shaping draws right: joining scripts such
// as Arabic, the scripts of India and South-East Asia, combining marks, emoji sequences.
bool needsShaping(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t character = text[at].unicode();
        if (QChar::isHighSurrogate(character) && at + 1 < text.size() &&
            text[at + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(char16_t(character), text[++at].unicode());
        switch (QChar::script(character)) {
        case QChar::Script_Common:
            if (character > 0xFFFF)
                return true;
            break;
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
            break;
        default:
            return true;
        }
    }
    return false;
}
} // namespace

void shapeWhenNeeded(QWidget& widget, QStringView text)
{
    const QFont::StyleStrategy wanted =
        needsShaping(text) ? QFont::PreferDefault : QFont::PreferNoShaping;
    if (widget.font().styleStrategy() != wanted) {
        QFont font = widget.font();
        font.setStyleStrategy(wanted);
        widget.setFont(font);
    }
}

void applyProgramLooks()
{
    // Noto Sans CJK on Debian's desktops, Windows' own Chinese interface face on Windows.
    QApplication::setFont(
        programFont(installedFamily({"Noto Sans CJK SC", "Noto Sans CJK", "Microsoft YaHei UI",
                                     "Microsoft YaHei", "AR PL UMing CN"}),
                    guiFontPixels));
    QIcon icon(QStringLiteral(":/assets/icon.png"));
    if (qApp->devicePixelRatio() > 1) {
        // The larger drawings let a scaled screen's title bars and docks show the icon sharp;
        // elsewhere they would only be decoded and sent to the window manager for nothing.
        icon.addFile(QStringLiteral(":/assets/icons/hicolor-128.png"));
        icon.addFile(QStringLiteral(":/assets/icons/hicolor-256.png"));
    }
    QApplication::setWindowIcon(icon);
    stopCaretBlinkingWhenIdle(std::chrono::seconds(10));
}

QCursor pointerCursor(Pointer pointer)
{
    if (pointer == Pointer::System)
        return Qt::ArrowCursor;
    static const QCursor custom = [] {
        const qreal ratio = qApp->devicePixelRatio();
        if (ratio <= 1)
            return QCursor(QPixmap(QStringLiteral(":/assets/pointer.png")), 9, 8);
        // X11 shows a cursor at its pixmap's own pixels whatever the scale: a scaled screen
        // gets the large drawing brought to the screen's size, hot spot and all, so that the
        // pointer keeps its size beside the controls and stays sharp.
        const int side = qRound(32 * ratio);
        const QPixmap large =
            QPixmap(QStringLiteral(":/assets/pointer@2x.png"))
                .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return QCursor(large, qRound(9 * ratio), qRound(8 * ratio));
    }();
    return custom;
}

void applyLooks(QWidget& widget, const Start& start)
{
    if (start.songPixels > 0)
        widget.setFont(songFont(start.songPixels));
    if (start.color != qRgb(0, 0, 0)) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::WindowText, QColor(start.color));
        palette.setColor(QPalette::ButtonText, QColor(start.color));
        palette.setColor(QPalette::Text, QColor(start.color));
        widget.setPalette(palette);
    }
}

int singleLineEditHeight(const QWidget& edit)
{
    return edit.fontMetrics().height() + 4;
}
