// SPDX-License-Identifier: MIT
// The selector's window: a dark utility panel with a close button alone, sized by its content and
// centred on the screen the user works on, titled with the extension's name once shown. Escape,
// and minimizing where a window manager offers it anyway, close it as its close button does.
#pragma once

#include "PanelContent.h"
#include "UpdateReader.h"
#include "receiver-selector/records/InitData.h"

#include <QWidget>

namespace receiver_selector {

class Panel : public QWidget {
    Q_OBJECT

public:
    // The panel of `initData`, the input document, with its content built.
    explicit Panel(InitData initData);

    PanelContent* content() const { return content_; }

    // Makes it a live panel that shows what the host's update lines ask for: new receivers, a cast
    // that failed, closing. A line that is not an update ends the process with its failure.
    void follow(UpdateReader& updates);

    // Puts the panel in the middle of its screen: its content while it has no frame, its frame once
    // the window manager has framed it. A Wayland compositor places windows itself and ignores this.
    void center();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Titles the panel with exactly `title`, the empty text included, where Qt would show the
    // program's name for an empty title.
    void setTitle(const QString& title);
    QRect availableArea() const;
    // Whether the window manager's frame around the panel is known.
    bool hasFrame() const;
    // The height of the available area that the panel leaves to what stands around it: the window
    // manager's frame, and on Wayland what the compositor keeps without saying.
    int heightAroundPanel() const;
    // Sizes the panel to its content, cut to the height of the available area less what stands
    // around it.
    void fitToScreen();
    // Lets the panel paint, once it has the keyboard or has waited long enough for it.
    void paintFirstFrame();

    PanelContent* content_;
    // The document's extension name, the panel's title once it is shown.
    QString title_;
    // A live panel grows as its rows arrive.
    bool live_ = false;
    // Set once the window manager's frame around the panel is known.
    bool framed_ = false;
    // Set as the panel is first shown.
    bool shownOnce_ = false;
    // Set once the panel's window is watched for being minimized.
    bool watchingMinimized_ = false;
};

} // namespace receiver_selector
