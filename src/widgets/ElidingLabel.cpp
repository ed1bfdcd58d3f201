// SPDX-License-Identifier: MIT
#include "ElidingLabel.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QTextLayout>

namespace receiver_selector::widgets {
namespace {

// The text's lines as drawn, broken at LF, CR (and CRLF), VT, FF, NEL, LS and PS as Unicode says:
// Qt 6 breaks only at LF and U+2028, running "one\u2029two" into "onetwo". A tab, with no column
// to go to, is a space, as Qt draws it, and measured as one, which QFontMetrics::elidedText is not.
QStringList linesOf(const QString& text)
{
    QStringList lines{QString()};
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (const char16_t character = text.at(i).unicode()) {
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            lines.append(QString());
            break;
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\u0085':
        case u'\u2028':
        case u'\u2029': lines.append(QString()); break;
        case u'\t': lines.last().append(u' '); break;
        default: lines.last().append(QChar(character)); break;
        }
    }
    return lines;
}

} // namespace

// A tooltip that looks like markup is taken for markup by Qt ("<b>Den</b>" would show a bold
// "Den"), and a plain one breaks lines where Qt's drawing does. This one is markup made from the
// lines, every character escaped and every space kept, so that it shows the text as a label does.
QString literalToolTip(const QString& text)
{
    const QStringList lines = linesOf(text);
    QStringList escaped;
    escaped.reserve(lines.size());
    for (const QString& line : lines)
        escaped.append(line.toHtmlEscaped());
    return QStringLiteral("<p style=\"white-space:pre\">") + escaped.join(QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

int wholeTextWidth(const QString& text, const QFontMetrics& metrics)
{
    return metrics
        .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::AlignLeft | Qt::AlignTop,
                      linesOf(text).join(u'\n'))
        .width();
}

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent)
{
    // Plain text only: the shortened lines are drawn as text, never read as markup.
    setTextFormat(Qt::PlainText);
}

void ElidingLabel::setElideMode(Qt::TextElideMode mode)
{
    elideMode_ = mode;
    update();
}

void ElidingLabel::setWrapping(int lines)
{
    wrapLines_ = lines;
    // Wide enough for a word, as tall as its text at the width it is given.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(lines > 0);
    setSizePolicy(policy);
    updateGeometry();
}

bool ElidingLabel::hasHeightForWidth() const
{
    return wrapLines_ > 0;
}

int ElidingLabel::heightForWidth(int width) const
{
    if (wrapLines_ == 0)
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    const QStringList lines = linesAt(width - margins.left() - margins.right());
    const QRect drawn = fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                   Qt::AlignLeft | Qt::AlignTop, lines.join(u'\n'));
    return drawn.height() + margins.top() + margins.bottom();
}

QStringList ElidingLabel::linesAt(int width, bool* shortened) const
{
    // Asked again and again with the same text at the same width, by a resize and every paint:
    // shaping it once is enough.
    if (shown_.width == width && shown_.text.isSharedWith(text()) && shown_.wrapLines == wrapLines_ &&
        shown_.elideMode == elideMode_) {
        if (shortened != nullptr)
            *shortened = shown_.shortened;
        return shown_.lines;
    }
    const QFontMetrics metrics = fontMetrics();
    QStringList shown;
    bool lost = false;
    const QStringList paragraphs = linesOf(text());
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs.at(p);
        if (wrapLines_ == 0) {
            shown.append(metrics.elidedText(paragraph, elideMode_, width));
            lost = lost || shown.last() != paragraph;
            continue;
        }
        // Word by word, as a paragraph of text wraps; a word longer than the line breaks anywhere.
        QTextLayout layout(paragraph, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (shown.size() + 1 == wrapLines_) {
                // The last line there is room for takes the rest, shortened.
                const QString rest = paragraph.mid(line.textStart());
                const bool more = p + 1 < paragraphs.size();
                shown.append(metrics.elidedText(more ? rest + QStringLiteral("…") : rest, elideMode_, width));
                lost = lost || more || shown.last() != rest;
                break;
            }
            QString wrapped = paragraph.mid(line.textStart(), line.textLength());
            // The space a line wraps at is not drawn at its end.
            while (!wrapped.isEmpty() && wrapped.back().isSpace())
                wrapped.chop(1);
            shown.append(wrapped);
        }
        layout.endLayout();
        if (shown.size() == wrapLines_) {
            lost = lost || p + 1 < paragraphs.size();
            break;
        }
    }
    if (shortened != nullptr)
        *shortened = lost;
    shown_ = {.text = text(),
              .width = width,
              .wrapLines = wrapLines_,
              .elideMode = elideMode_,
              .lines = shown,
              .shortened = lost};
    return shown;
}

void ElidingLabel::changeEvent(QEvent* event)
{
    // Another font draws the lines at other widths.
    if (event->type() == QEvent::FontChange)
        shown_ = {};
    QLabel::changeEvent(event);
}

QSize ElidingLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    if (wrapLines_ > 0) {
        // Never wider than an ellipsis, so that it widens nothing it stands in; as tall as its text
        // is at the width it has.
        const int narrowest = fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right();
        return {narrowest, heightForWidth(std::max(narrowest, width()))};
    }
    // The lines as they are drawn, each whole.
    const QRect whole = fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                   Qt::AlignLeft | Qt::AlignTop, linesOf(text()).join(u'\n'));
    return QSize(whole.width() + margins.left() + margins.right(), whole.height() + margins.top() + margins.bottom())
        .expandedTo(minimumSize());
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + contentsMargins().left() + contentsMargins().right(),
            sizeHint().height()};
}

bool ElidingLabel::isTruncated() const
{
    bool shortened = false;
    linesAt(contentsRect().width(), &shortened);
    return shortened;
}

void ElidingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const bool truncated = isTruncated();
    setToolTip(truncated ? literalToolTip(text()) : QString());
    // A screen reader reads the whole text as the label's name. Without a description of its own,
    // Qt would describe the label by its tooltip, markup and all; so it is described, as before,
    // by the whole text while it is shortened.
    setAccessibleDescription(truncated ? text() : QString());
}

void ElidingLabel::paintEvent(QPaintEvent*)
{
    // Always drawn here, never by QLabel: a label that labels a control would take an "&" in its
    // text for a mnemonic and hide it.
    QPainter painter(this);
    // The text's own direction orders its letters; the label's layout decides where it stands.
    painter.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    style()->drawItemText(&painter, contentsRect(),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

QString ElidingLabel::shownText() const
{
    return linesAt(contentsRect().width()).join(u'\n');
}

} // namespace receiver_selector::widgets
