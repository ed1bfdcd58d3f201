// SPDX-License-Identifier: MIT
// A panel whose content has been built from a document, as the program builds it at launch.
#pragma once

#include "Documents.h"
#include "receiver-selector/interface/ViewController.h"
#include "receiver-selector/platform/Panel.h"
#include "receiver-selector/platform/StackView.h"

#include <QApplication>
#include <QPushButton>

namespace selector::testing {

struct LoadedPanel {
    explicit LoadedPanel(const InitData& initData) : controller(initData)
    {
        panel.setContentViewController(&controller);
    }

    void showAndActivate()
    {
        panel.makeKeyAndOrderFront();
        QApplication::processEvents();
    }

    platform::StackView* mainStack() const { return panel.findChild<platform::StackView*>("mainStack"); }
    // The separators and rows of the list, in the order of the list.
    QList<QWidget*> listedViews() const
    {
        QList<QWidget*> views;
        for (QObject* child : controller.receiverList()->widget()->children()) {
            if (child->isWidgetType())
                views.append(static_cast<QWidget*>(child));
        }
        return views;
    }
    QComboBox* popUp() const { return controller.mediaTypePopUpButton(); }
    ReceiverView* row(std::size_t index) { return controller.receiverView(index); }
    QPushButton* castButton(std::size_t index) { return row(index)->castButton(); }

    // Destroyed after the panel, whose rows refer to it.
    ViewController controller;
    platform::Panel panel;
};

} // namespace selector::testing
