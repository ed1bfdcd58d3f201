// SPDX-License-Identifier: MIT
// A panel whose content has been built from a document, as the program builds it at launch, and
// the ways a test looks at it as a person does: where things stand, what they show, what has the
// keyboard.
#pragma once

#include "Samples.h"
#include "exchange/SelectionOutput.h"
#include "panel/Panel.h"
#include "panel/PanelContent.h"
#include "widgets/LazyColumn.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>

#include <algorithm>
#include <ostream>
#include <vector>

// Texts in a failure report read as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace receiver_selector::test {

// Where `widget` stands in its window.
inline QRect inWindow(const QWidget* widget)
{
    return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
}

// What a person reads in the widget's tooltip: its markup rendered, when Qt takes it for markup,
// as Qt's tooltip does; otherwise its text.
inline QString toolTipAsShown(const QWidget* widget)
{
    QString tip = widget->toolTip();
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// The labels that show inside `area`, top to bottom, and left to right on one line.
inline std::vector<QLabel*> labelsIn(const QWidget* area)
{
    std::vector<QLabel*> labels;
    for (QLabel* label : area->findChildren<QLabel*>()) {
        if (label->isVisibleTo(area->window()))
            labels.push_back(label);
    }
    std::sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) {
        const QRect first = inWindow(a);
        const QRect second = inWindow(b);
        return first.top() != second.top() ? first.top() < second.top() : first.left() < second.left();
    });
    return labels;
}

// The separator lines that the lists inside `area` draw, top to bottom, in the window's
// coordinates.
inline std::vector<QRect> linesIn(const QWidget* area)
{
    std::vector<QRect> lines;
    for (const widgets::LazyColumn* list : area->findChildren<widgets::LazyColumn*>()) {
        if (!list->isVisibleTo(area->window()))
            continue;
        for (const QRect& line : list->separators())
            lines.emplace_back(list->widget()->mapTo(area->window(), line.topLeft()), line.size());
    }
    std::sort(lines.begin(), lines.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    return lines;
}

struct LoadedPanel {
    explicit LoadedPanel(const InitData& initData) : panel(initData), content(*panel.content())
    {
        // As the program writes the selection.
        QObject::connect(&content, &PanelContent::selectionMade, writeSelection);
    }

    // As the program brings the panel up.
    void showAndActivate()
    {
        panel.show();
        panel.raise();
        panel.activateWindow();
        QApplication::processEvents();
    }

    QComboBox* mediaTypeBox() const { return content.mediaTypeBox(); }
    ReceiverRow* row(std::size_t index) { return content.rowAt(index); }
    QPushButton* castButton(std::size_t index) { return row(index)->castButton(); }
    // The scrolling list of rows; null when the document has no receivers.
    QScrollArea* list() const { return content.rowList(); }

    // The labels of the heading line, left to right: those that stand level with the pop-up.
    std::vector<QLabel*> headingLabels() const
    {
        const QRect popUpArea = inWindow(mediaTypeBox());
        std::vector<QLabel*> heading;
        for (QLabel* label : labelsIn(&panel)) {
            const int middle = inWindow(label).center().y();
            if (middle >= popUpArea.top() && middle <= popUpArea.bottom())
                heading.push_back(label);
        }
        std::sort(heading.begin(), heading.end(),
                  [](const QLabel* a, const QLabel* b) { return inWindow(a).left() < inWindow(b).left(); });
        return heading;
    }
    // The heading's label that shows exactly `text`, or null.
    QLabel* headingLabel(const QString& text) const
    {
        for (QLabel* label : headingLabels()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }
    // The line that spans the heading: its labels and its pop-up.
    QRect headingLine() const
    {
        QRect line = inWindow(mediaTypeBox());
        for (const QLabel* label : headingLabels())
            line |= inWindow(label);
        return line;
    }

    // A row's name and, below it, its address.
    static QLabel* nameLabel(const ReceiverRow* row) { return labelsIn(row).at(0); }
    static QLabel* addressLabel(const ReceiverRow* row) { return labelsIn(row).at(1); }

    // Every row so far, in list order; a row not made yet is null.
    std::vector<ReceiverRow*> existingRows() const { return content.rows(); }
    std::size_t rowsMade() const
    {
        const std::vector<ReceiverRow*> rows = existingRows();
        return static_cast<std::size_t>(
            std::count_if(rows.begin(), rows.end(), [](const ReceiverRow* row) { return row != nullptr; }));
    }

    // As the accessibility bridge reports that a screen reader has started.
    static void screenReaderStarts() { QAccessible::setActive(true); }

    Panel panel;
    PanelContent& content;
};

} // namespace receiver_selector::test
