// SPDX-License-Identifier: MIT
// Read-only text that, short of room, ends in an ellipsis (or wraps over a few lines) instead of a
// cut letter, whole for screen readers and in a tooltip. Every Unicode line break starts a line, a
// tab is a space, and the text reads in its own direction at the leading edge of the layout.
#pragma once

#include <QLabel>

namespace receiver_selector::widgets {

// A tooltip that shows `text` exactly as a label shows it, whatever it holds: never read as
// markup, its lines broken where the label breaks them.
QString literalToolTip(const QString& text);

// The width `text` takes drawn whole in `metrics`'s font, as a label draws it: its widest line.
int wholeTextWidth(const QString& text, const QFontMetrics& metrics);

class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // Where a line too long for its room is shortened: at its logical end (the default), or in
    // its middle, which keeps both of its ends in view.
    void setElideMode(Qt::TextElideMode mode);
    // Wraps the text at word boundaries over as many as `lines` lines in the label's width, the
    // last of them shortened should the text need more, instead of shortening each line. The
    // label then asks for the height its text takes at a width (heightForWidth).
    void setWrapping(int lines);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // The whole text, as it is drawn.
    QSize sizeHint() const override;
    // May be squeezed down to an ellipsis; its preferred size is still the whole text.
    QSize minimumSizeHint() const override;

    bool isTruncated() const;
    // The text as it is drawn at the label's present width.
    QString shownText() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The lines drawn at `width`, and whether anything of the text had to go.
    QStringList linesAt(int width, bool* shortened = nullptr) const;

    Qt::TextElideMode elideMode_ = Qt::ElideRight;
    int wrapLines_ = 0; // 0: no wrapping
    // The lines last worked out, and for what.
    struct Shown {
        QString text;
        int width = -1;
        int wrapLines = 0;
        Qt::TextElideMode elideMode = Qt::ElideRight;
        QStringList lines;
        bool shortened = false;
    };
    mutable Shown shown_;
};

} // namespace receiver_selector::widgets
