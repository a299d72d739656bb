// Draws the pictures of the shared widget library (resources/) from simple
// shapes and text, so the library carries no picture of unknown origin:
// the message-box pictures, the wait dialog's rolling picture (a small GIF
// writer below, as Qt reads GIF but does not write it) and the page hints.
// Build and run by hand when they change:
//   cmake --build build --target drawcommonuseimages
//   QT_QPA_PLATFORM=offscreen build/bin/drawcommonuseimages Pelko_commonUseLib/resources

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>

namespace {

// The palette of the client's default style.
const QColor kBg0(0x0B, 0x15, 0x24);
// Also the solid ground of the rolling picture: its dots are blended into this colour, so the
// picture suits only a dialog of the same colour.
const QColor kBg1(0x11, 0x1F, 0x33);
const QColor kBg3(0x1E, 0x36, 0x56);
const QColor kLine(0x29, 0x46, 0x6B);
const QColor kAccent(0x2F, 0x8C, 0xEB);
const QColor kText(0xDC, 0xE7, 0xF5);
const QColor kMuted(0x8E, 0xA5, 0xC2);
const QColor kWarn(0xF2, 0xA9, 0x3B);
const QColor kError(0xE5, 0x54, 0x4B);

// Reports a failure and returns it, so the caller can go on with the other pictures. A quality of
// -1 leaves the choice to Qt.
bool save(const QImage &image, const QString &file, const char *format, int quality = -1)
{
    if (!image.save(file, format, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

// Draws a mark on a filled shape: dark on the triangle, white on the circle.
QImage messageIcon(const QColor &colour, const QString &mark, bool triangle)
{
    QImage image(42, 42, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the area round the shape must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    if (triangle) {
        QPainterPath path;
        path.moveTo(21, 3);
        path.lineTo(40, 38);
        path.lineTo(2, 38);
        path.closeSubpath();
        p.drawPath(path);
    } else {
        p.drawEllipse(QRectF(2, 2, 38, 38));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(triangle ? kBg0 : Qt::white);
    // The triangle is widest at its base, so its mark sits in a lower box, from y 10 to 40.
    p.drawText(QRect(0, triangle ? 10 : 1, 42, 30), Qt::AlignCenter, mark);
    return image;
}

// One frame of the rolling picture: twelve dots round a circle, the bright
// one at the frame's step, on the dialog's background.
QImage rollingFrame(int step, int steps)
{
    // No alpha channel: the faded dots are blended here into solid colours, as the GIF is written
    // without transparency.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(kBg1);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < steps; ++i) {
        // Adding steps keeps the remainder from going negative. At step 2 of 12, dot 2 has age 0,
        // dot 1 has age 1 and dot 3, next to lead, has age 11.
        const int age = (step - i + steps) % steps; // 0 = the leading dot
        QColor colour = kAccent;
        // Fades by 0.12 per step of age: 1.0, 0.88 and so on to 0.16 at age 7; from age 8 the
        // floor of 0.15 holds, so the whole ring stays visible.
        colour.setAlphaF(qMax(0.15, 1.0 - age * 0.12));
        p.setBrush(colour);
        // The quarter turn taken off puts dot 0 at the top. As y grows downwards, the dots then
        // run clockwise: of twelve, dot 3 has angle 0 and lies at (28, 16).
        const qreal angle = 2 * M_PI * i / steps - M_PI / 2;
        const QPointF centre(16 + 12 * qCos(angle), 16 + 12 * qSin(angle));
        p.drawEllipse(centre, 2.6, 2.6);
    }
    return image;
}

// The channel items' icon: a small camera.
QImage channelIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(1, 4, 10, 8), 2, 2);
    QPainterPath lens;
    // The tip touches the body's right edge at mid height and the triangle widens away from it.
    lens.moveTo(11, 8);
    lens.lineTo(15, 5);
    lens.lineTo(15, 11);
    lens.closeSubpath();
    p.drawPath(lens);
    p.setBrush(kText);
    p.drawEllipse(QPointF(6, 8), 2, 2);
    return image;
}

// The server pictures: a server box, with a green tick (connected), a red
// cross (not connected) or a plus (add a server).
QImage serverPicture(int size, const QColor &badge, const QString &mark)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates are laid out on a grid of 24 units. At size 20 a unit is about 0.83 pixels, so
    // the badge radius of 6 units becomes 5 pixels and the font size 9.
    const qreal u = size / 24.0;
    p.setPen(QPen(kText, 1.5 * u));
    p.setBrush(kBg3);
    p.drawRoundedRect(QRectF(3 * u, 2 * u, 14 * u, 8 * u), 2 * u, 2 * u);
    p.drawRoundedRect(QRectF(3 * u, 11 * u, 14 * u, 8 * u), 2 * u, 2 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(badge);
    // Drawn after the boxes to cover their lower right corner. It spans 11 to 23 units both ways,
    // the same square that the mark is centred in below.
    p.drawEllipse(QPointF(17 * u, 17 * u), 6 * u, 6 * u);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(11 * u));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(11 * u, 11 * u, 12 * u, 12 * u), Qt::AlignCenter, mark);
    return image;
}

// Packs variable-width codes least significant bit first, as GIF wants.
class BitWriter
{
public:
    // The code goes in above the bits still waiting, and full bytes leave from the bottom. Writing
    // 256 and then 5, both 9 wide, gives the bytes 00 and 0B with two bits left over. The code
    // must fit its width, since higher bits are not masked off and would spill into the next code.
    void write(int code, int width)
    {
        m_buffer |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    // Pads the last partial byte with zero bits. The state is not reset, so call it once, after
    // the last write.
    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_buffer & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    // Bits not yet written out. Fewer than 8 remain between calls, so a code of up to 25 bits
    // still fits.
    quint32 m_buffer = 0;
    int m_bits = 0;
};

// Low byte first, the order GIF uses: 300 becomes 2C 01. Bits above the sixteenth are dropped.
void appendLe16(QByteArray &out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Writes frames of at most 256 colours as a looping GIF. The pixel data is
// stored with 9-bit literal codes and a clear code before the table grows to
// 10 bits: larger than real LZW, but tiny for a 32 x 32 picture.
bool writeGif(const QList<QImage> &frames, int delayCs, const QString &file)
{
    QMap<QRgb, int> palette; // ordered, so the file comes out the same every run
    // Only collects the colours. Their numbers are given further down, once all frames have been
    // seen, because the frames share one table.
    for (const QImage &frame : frames) {
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                palette.insert(frame.pixel(x, y), 0);
    }
    // Checked before the file is opened, so a refusal leaves an existing picture as it was. Each
    // index must also stay below 256, the clear code.
    if (palette.size() > 256) {
        std::fprintf(stderr, "too many colours for a GIF: %d\n", int(palette.size()));
        return false;
    }
    // The header announces 256 entries, so all 768 bytes are written even if fewer colours are
    // used; the rest stay black.
    QByteArray table(256 * 3, '\0');
    int index = 0;
    for (auto it = palette.begin(); it != palette.end(); ++it, ++index) {
        it.value() = index;
        table[index * 3] = char(qRed(it.key()));
        table[index * 3 + 1] = char(qGreen(it.key()));
        table[index * 3 + 2] = char(qBlue(it.key()));
    }
    // Needs at least one frame, and the others must have the size of the first, as w and h are
    // used for all of them.
    const int w = frames.first().width();
    const int h = frames.first().height();
    QByteArray out("GIF89a");
    appendLe16(out, w);
    appendLe16(out, h);
    out.append(char(0xF7)); // global table of 256 colours, 8 bits each
    // Background colour index, then the pixel aspect ratio, where 0 gives none.
    out.append(char(0));
    out.append(char(0));
    out.append(table);
    // The length is passed because the data contains zero bytes, at which a plain append would
    // stop.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    // Codes 0 to 255 stand for the colours themselves, so the two control codes follow directly.
    const int clear = 256;
    const int end = 257;
    for (const QImage &frame : frames) {
        out.append("\x21\xF9\x04\x04", 4); // no transparency, keep the frame
        // In hundredths of a second.
        appendLe16(out, delayCs);
        out.append("\x00\x00", 2);
        out.append(char(0x2C));
        // Position 0, 0 and the full size: each frame replaces the whole picture.
        appendLe16(out, 0);
        appendLe16(out, 0);
        appendLe16(out, w);
        appendLe16(out, h);
        // No colour table of its own, so the frame uses the global one, and its rows are not
        // interlaced.
        out.append(char(0));
        // With 8 here a reader starts with codes of 9 bits, the width used in the writes below.
        out.append(char(8)); // minimum code size
        BitWriter bits;
        int sinceClear = 0;
        bits.write(clear, 9);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // A reader adds a table entry for each code after the first one following a clear,
                // starting at 258. After 250 pixels it has reached 506; once it filled 511 it
                // would expect 10-bit codes and misread the rest.
                if (sinceClear == 250) {
                    bits.write(clear, 9);
                    sinceClear = 0;
                }
                bits.write(palette.value(frame.pixel(x, y)), 9);
                ++sinceClear;
            }
        }
        bits.write(end, 9);
        const QByteArray data = bits.finish();
        // GIF data goes in blocks of at most 255 bytes, each led by its length. A 32 x 32 frame
        // has 1024 pixels, 5 clear codes and an end code: 1030 x 9 bits are 1159 bytes, so four
        // full blocks and one of 139.
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        // An empty block ends the frame's data.
        out.append(char(0));
    }
    out.append(char(0x3B));
    QFile target(file);
    // Comparing the count catches a write that stored only part of the data.
    if (!target.open(QIODevice::WriteOnly) || target.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

struct Hint
{
    // Becomes part of the file name, so changing it renames the pictures.
    const char *type;
    const char *titleEn;
    const char *textEn;
    const char *titleCn;
    const char *textCn;
};

const Hint kHints[] = {
    {"AlarmConfig", "No alarm server configured",
     "Add an alarm server to receive alarms, link cameras and handle events.", "尚未配置报警服务器",
     "添加报警服务器后即可接收报警、联动摄像机并处理事件。"},
    {"MatrixConfig", "No matrix server configured",
     "Add a decoder server to lay out video walls and switch channels onto them.",
     "尚未配置矩阵服务器", "添加解码服务器后即可布置电视墙并切换通道上墙。"},
    {"StorageConfig", "No storage server configured",
     "Add a storage server to record channels on schedules and keep the records.",
     "尚未配置存储服务器", "添加存储服务器后即可按计划录像并保存录像。"},
    {"ElectronicMapConfig", "No map server configured",
     "Add a map server to place cameras and alarm points on your site maps.",
     "尚未配置电子地图服务器", "添加电子地图服务器后即可在地图上布置摄像机和报警点。"},
};

// Shapes and fonts scale with the width, while the vertical places are shares of the height, so
// the layout holds for the differing proportions of the sizes in main.
QImage hintPicture(const QSize &size, const QString &title, const QString &text)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, kBg1);
    background.setColorAt(1, kBg0);
    p.fillRect(image.rect(), background);

    // A server with a plus sign, the picture of "add a server".
    const qreal unit = size.width() / 1024.0;
    const QRectF server(size.width() / 2 - 110 * unit, size.height() * 0.2, 220 * unit, 160 * unit);
    p.setPen(QPen(kLine, 3 * unit));
    p.setBrush(kBg3);
    // Cuts the box into three bars by moving top and bottom inwards. In units, bar 0 loses 112
    // below, bar 1 loses 56 on each side and bar 2 loses 112 above, which leaves 48 for each and
    // gaps of 8.
    for (int slot = 0; slot < 3; ++slot)
        p.drawRoundedRect(server.adjusted(0, slot * 56 * unit, 0, (slot - 2) * 56 * unit), 8 * unit,
                          8 * unit);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // The badge's centre, slightly inside the corner; it is drawn after the bars so that it covers
    // them.
    const QPointF badge = server.bottomRight() + QPointF(-10 * unit, -10 * unit);
    p.drawEllipse(badge, 34 * unit, 34 * unit);
    p.setPen(QPen(Qt::white, 8 * unit, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(badge + QPointF(-16 * unit, 0), badge + QPointF(16 * unit, 0));
    p.drawLine(badge + QPointF(0, -16 * unit), badge + QPointF(0, 16 * unit));

    // Both languages are drawn with this font. Where it is not installed Qt substitutes another,
    // and the pictures come out different.
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(int(34 * unit));
    font.setBold(true);
    p.setFont(font);
    p.setPen(kText);
    const QRectF titleBox(0, size.height() * 0.52, size.width(), 60 * unit);
    p.drawText(titleBox, Qt::AlignCenter, title);
    // The painter keeps its own copy of the font, so the changes count only after the next
    // setFont.
    font.setPixelSize(int(20 * unit));
    font.setBold(false);
    p.setFont(font);
    p.setPen(kMuted);
    // The text box starts 4 units below the title's. There is no word wrap, so the sentence must
    // fit the width on one line.
    p.drawText(titleBox.translated(0, 64 * unit), Qt::AlignCenter, text);
    return image;
}

} // namespace

// Returns 2 without a folder argument, 1 if some picture could not be written and 0 otherwise.
int main(int argc, char *argv[])
{
    // Must exist before text is drawn, as Qt's fonts depend on it.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: drawcommonuseimages <resources folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Saving creates no folders, so each one is made before its first picture; missing parents are
    // made too.
    out.mkpath(QStringLiteral("messageBox"));
    out.mkpath(QStringLiteral("pictureHint"));
    bool ok = save(messageIcon(kWarn, QStringLiteral("!"), true),
                   out.filePath(QStringLiteral("messageBox/warning.png")), "PNG");
    // &= does not short-circuit, so the remaining pictures are still drawn after a failure and the
    // result remembers it.
    ok &= save(messageIcon(kAccent, QStringLiteral("i"), false),
               out.filePath(QStringLiteral("messageBox/info.png")), "PNG");
    ok &= save(messageIcon(kError, QStringLiteral("×"), false),
               out.filePath(QStringLiteral("messageBox/error.png")), "PNG");

    out.mkpath(QStringLiteral("serverSetup"));
    const QColor kOk(0x38, 0xC4, 0x86);
    ok &= save(serverPicture(24, kOk, QStringLiteral("✓")),
               out.filePath(QStringLiteral("serverSetup/serverConnect.png")), "PNG");
    ok &= save(serverPicture(24, kError, QStringLiteral("×")),
               out.filePath(QStringLiteral("serverSetup/serverDisconnect.png")), "PNG");
    ok &= save(serverPicture(20, kAccent, QStringLiteral("+")),
               out.filePath(QStringLiteral("serverSetup/addServer.png")), "PNG");
    out.mkpath(QStringLiteral("treeIcon"));
    ok &= save(channelIcon(), out.filePath(QStringLiteral("treeIcon/channelIcon.png")), "PNG");
    out.mkpath(QStringLiteral("waitDlg"));
    // Serves as both the number of dots and the number of frames, so the bright dot goes round
    // exactly once and the last frame leads into the first.
    const int steps = 12;
    QList<QImage> frames;
    for (int step = 0; step < steps; ++step)
        frames << rollingFrame(step, steps);
    // 8 hundredths for each of 12 frames make a turn of 0.96 seconds.
    ok &= writeGif(frames, 8, out.filePath(QStringLiteral("waitDlg/rolling.gif")));

    // The first part goes into the file name, the second is the size drawn; the two must be kept
    // in step.
    const QList<QPair<QString, QSize>> sizes = {{QStringLiteral("1024768"), QSize(1024, 768)},
                                                {QStringLiteral("1440900"), QSize(1440, 900)},
                                                {QStringLiteral("16801050"), QSize(1680, 1050)}};
    for (const Hint &hint : kHints) {
        for (const auto &size : sizes) {
            // Filled in two stages: the type replaces %1 here and the language %2 below, giving
            // names such as pictureHint/AlarmConfig_en_1024768.jpg.
            const QString base = QStringLiteral("pictureHint/%1_%2_").arg(QLatin1String(hint.type));
            ok &=
                save(hintPicture(size.second, QString::fromUtf8(hint.titleEn),
                                 QString::fromUtf8(hint.textEn)),
                     out.filePath(base.arg(QStringLiteral("en")) + size.first + ".jpg"), "JPG", 60);
            ok &=
                save(hintPicture(size.second, QString::fromUtf8(hint.titleCn),
                                 QString::fromUtf8(hint.textCn)),
                     out.filePath(base.arg(QStringLiteral("cn")) + size.first + ".jpg"), "JPG", 60);
        }
    }
    return ok ? 0 : 1;
}
