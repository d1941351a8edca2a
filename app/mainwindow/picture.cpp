/*
 * Paints a valve over a vertical gradient into a pixmap of the requested size. Positions and
 * shapes are fractions of the width, the height or the common scale u, so the drawing follows that
 * size. Later shapes cover earlier ones, so the order of the drawing calls matters.
 */
#include "app/mainwindow/picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap programPicture(const QSize& size) {
    QPixmap picture(size);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(22, 58, 96));
    sky.setColorAt(1, QColor(8, 24, 44));
    p.fillRect(picture.rect(), sky);

    // A control valve on its pipe, its actuator above it; the name beside them when the
    // picture is wide enough.
    const bool named = w >= 1.4 * h;
    const qreal area = named ? w * 0.56 : w; // width of the valve's part
    // The smaller side keeps the valve in proportion: at 400 x 200 the name fits, area is 224 and
    // u is 200.
    const qreal u = qMin(area, h);           // the valve's scale
    const qreal cx = area / 2;
    const qreal pipeY = h * 0.72;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 132, 146));
    p.drawRect(QRectF(0, pipeY - u * 0.06, area, u * 0.12));
    // The corners are joined crosswise, so the outline crosses itself at (cx, pipeY) and fills as
    // two triangles meeting there.
    QPainterPath body;
    body.moveTo(cx - u * 0.2, pipeY - u * 0.12);
    body.lineTo(cx + u * 0.2, pipeY + u * 0.12);
    body.lineTo(cx + u * 0.2, pipeY - u * 0.12);
    body.lineTo(cx - u * 0.2, pipeY + u * 0.12);
    body.closeSubpath();
    p.setBrush(QColor(196, 64, 48));
    p.drawPath(body);
    p.setBrush(QColor(70, 80, 92));
    // The stem's top, 0.34u above the pipe's axis, reaches just under the box drawn next, which
    // ends at 0.33u, so no gap shows.
    p.drawRect(QRectF(cx - u * 0.025, pipeY - u * 0.34, u * 0.05, u * 0.24));
    QLinearGradient metal(cx - u * 0.16, 0, cx + u * 0.16, 0);
    metal.setColorAt(0, QColor(150, 160, 170));
    metal.setColorAt(0.5, QColor(230, 234, 238));
    metal.setColorAt(1, QColor(130, 140, 150));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(cx - u * 0.16, pipeY - u * 0.6, u * 0.32, u * 0.27), 6, 6);
    p.setBrush(QColor(240, 176, 40));
    p.drawEllipse(QPointF(cx, pipeY - u * 0.465), u * 0.06, u * 0.06);

    if (named) {
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(qMax(8, int(h * 0.16)));
        p.setFont(font);
        p.setPen(QColor(240, 244, 248));
        p.drawText(QRectF(area, h * 0.2, w - area - w * 0.02, h * 0.6),
                   Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Tarvix\n& Quelm"));
    }
    // Painting must end before the pixmap is handed over, since p would otherwise still be active
    // on it.
    p.end();
    return picture;
}
