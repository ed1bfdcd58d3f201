// A panel whose content has been built from a document, as the program builds it at launch.
#pragma once

#include "Documents.h"
#include "interface/ViewController.h"
#include "platform/Panel.h"
#include "platform/StackView.h"

#include <QApplication>
#include <QPushButton>

namespace selector::testing {

struct LoadedPanel {
    explicit LoadedPanel(const InitData& initData)
        : controller(std::vector<std::string>{"receiver-selector", documentFor(initData)})
    {
        panel.setContentViewController(&controller);
    }

    void showAndActivate()
    {
        panel.makeKeyAndOrderFront();
        QApplication::processEvents();
    }

    platform::StackView* mainStack() const { return panel.findChild<platform::StackView*>("mainStack"); }
    QComboBox* popUp() const { return controller.mediaTypePopUpButton(); }
    ReceiverView* row(std::size_t index) const { return controller.receiverViews().at(index); }
    QPushButton* castButton(std::size_t index) const { return row(index)->castButton(); }

    // Destroyed after the panel, whose rows refer to it.
    ViewController controller;
    platform::Panel panel;
};

} // namespace selector::testing
