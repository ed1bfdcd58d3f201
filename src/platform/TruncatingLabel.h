// A line of read-only text that, given less room than it needs, ends each line in an ellipsis
// instead of being cut through a letter. Its text stays whole: screen readers read it all, and a
// tooltip shows it while it is shortened.
#pragma once

#include <QLabel>

namespace selector::platform {

class TruncatingLabel : public QLabel {
    Q_OBJECT

public:
    explicit TruncatingLabel(QWidget* parent = nullptr);

    // May be squeezed down to an ellipsis; its preferred size is still the whole text.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isTruncated() const;
};

} // namespace selector::platform
