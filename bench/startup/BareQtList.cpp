// SPDX-License-Identifier: MIT
// bare-qt-list: the same rows as the selector's panel, built the plainest way Qt 6 Widgets offers,
// with Qt's defaults throughout. It is the start-up benchmark's measure of what any Qt 6 Widgets
// program pays to show such a list, so it has no tuning of any kind: every row is built before
// the window is shown. Its texts are the panel's, in the panel's sizes, so that the fonts the panel
// loads are part of that measure too.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include "panel/Numbers.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <cstdio>

namespace {

QString text(const boost::json::object& object, const char* key)
{
    const boost::json::string& value = object.at(key).as_string();
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

QLabel* label(const QString& text, double pixelSize)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(qRound(pixelSize));
    label->setFont(font);
    return label;
}

QWidget* receiverRow(const boost::json::object& receiver, const QString& castTitle)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    auto* labels = new QVBoxLayout;
    labels->addWidget(label(text(receiver, "friendlyName"), receiver_selector::numbers::nameFontSize));
    labels->addWidget(label(text(receiver, "host") + ':' + QString::number(receiver.at("port").as_int64()),
                            receiver_selector::numbers::addressFontSize));
    layout->addLayout(labels, 1);
    auto* cast = new QPushButton(castTitle);
    cast->setFixedWidth(100);
    layout->addWidget(cast);
    return row;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bare-qt-list INPUT_DOCUMENT\n", stderr);
        return 1;
    }
    boost::system::error_code error;
    const boost::json::value document = boost::json::parse(argv[1], error);
    if (error || !document.is_object()) {
        std::fputs("bare-qt-list: the argument is not an input document\n", stderr);
        return 1;
    }
    const boost::json::object& input = document.as_object();

    QWidget window;
    window.setWindowTitle(text(input, "i18n_extensionName"));
    auto* layout = new QVBoxLayout(&window);

    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel(text(input, "i18n_mediaSelectCastLabel")));
    auto* mediaTypes = new QComboBox;
    mediaTypes->addItems(
        {text(input, "i18n_mediaTypeApp"), text(input, "i18n_mediaTypeTab"), text(input, "i18n_mediaTypeScreen")});
    mediaTypes->setCurrentIndex(static_cast<int>(input.at("defaultMediaType").as_int64()));
    heading->addWidget(mediaTypes);
    heading->addWidget(new QLabel(text(input, "i18n_mediaSelectToLabel")));
    heading->addStretch();
    layout->addLayout(heading);

    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    const QString castTitle = text(input, "i18n_castButtonTitle");
    for (const boost::json::value& receiver : input.at("receivers").as_array()) {
        auto* separator = new QFrame;
        separator->setFrameShape(QFrame::HLine);
        separator->setFrameShadow(QFrame::Sunken);
        rowsLayout->addWidget(separator);
        rowsLayout->addWidget(receiverRow(receiver.as_object(), castTitle));
    }
    auto* scrollArea = new QScrollArea;
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(rows);
    layout->addWidget(scrollArea);

    // As tall as the rows need, so that a short list shows no scroll bar, but never taller than
    // the screen; a QScrollArea's own size hint would stop at a few dozen lines.
    const QMargins margins = layout->contentsMargins();
    const int wanted = margins.top() + heading->sizeHint().height() + layout->spacing() + rows->sizeHint().height() +
                       2 * scrollArea->frameWidth() + margins.bottom();
    window.resize(350, std::min(wanted, window.screen()->availableGeometry().height()));
    window.show();
    return application.exec();
}
