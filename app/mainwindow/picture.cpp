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

    // A control valve on its pipe, its actuator above it.
    const qreal cx = w * 0.28;
    const qreal pipeY = h * 0.72;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 132, 146));
    p.drawRect(QRectF(0, pipeY - h * 0.06, w * 0.56, h * 0.12));
    QPainterPath body;
    body.moveTo(cx - w * 0.12, pipeY - h * 0.12);
    body.lineTo(cx + w * 0.12, pipeY + h * 0.12);
    body.lineTo(cx + w * 0.12, pipeY - h * 0.12);
    body.lineTo(cx - w * 0.12, pipeY + h * 0.12);
    body.closeSubpath();
    p.setBrush(QColor(196, 64, 48));
    p.drawPath(body);
    p.setBrush(QColor(70, 80, 92));
    p.drawRect(QRectF(cx - w * 0.015, pipeY - h * 0.34, w * 0.03, h * 0.24));
    QLinearGradient metal(cx - w * 0.1, 0, cx + w * 0.1, 0);
    metal.setColorAt(0, QColor(150, 160, 170));
    metal.setColorAt(0.5, QColor(230, 234, 238));
    metal.setColorAt(1, QColor(130, 140, 150));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(cx - w * 0.1, h * 0.14, w * 0.2, h * 0.26), 6, 6);
    p.setBrush(QColor(240, 176, 40));
    p.drawEllipse(QPointF(cx, h * 0.27), w * 0.035, w * 0.035);

    // The name.
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(qMax(8, int(h * 0.16)));
    p.setFont(font);
    p.setPen(QColor(240, 244, 248));
    const QRectF names(w * 0.56, h * 0.2, w * 0.42, h * 0.6);
    p.drawText(names, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Tarvix\n& Quelm"));
    p.end();
    return picture;
}
