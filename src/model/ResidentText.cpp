/*
 * Builds styled RichText messages. message and tip create the base text, and the add functions
 * append coloured runs over words in it. Each run copies the text's font size when it is added.
 * The about functions fill a text-table entry with the resident's name, and the floor name where
 * given, then add the matching runs.
 */
#include "model/ResidentText.h"

#include "model/CitizenInfo.h"
#include "model/ModelPort.h"
#include "model/RichText.h"
#include "model/Utils.h"

namespace ResidentText {

std::unique_ptr<RichText> message(const std::string& text) {
    auto rich = std::make_unique<RichText>();
    rich->setText(text);
    return rich;
}

std::unique_ptr<RichText> tip(const std::string& text) {
    auto rich = message(text);
    // The size is set before any run is added, because addRun copies it.
    rich->fontSize = 12;
    rich->setColor(255, 255, 255);
    return rich;
}

void addRun(RichText& text, const std::string& words, int r, int g, int b) {
    auto* item = new RichTextItem();
    item->text = words;
    // The run takes the message's size at the moment it is added.
    item->fontSize = text.fontSize;
    item->setColor(r, g, b);
    text.addItem(item);
}

void addNameRun(RichText& text, const CitizenInfo& resident) {
    // The colour is chosen by the resident's category through ModelPort.
    ModelPort::NameColor colour = ModelPort::get().getCitizenNameColor(resident.getCategory());
    addRun(text, resident.getName(), colour.r, colour.g, colour.b);
}

void addFloorRun(RichText& text, const std::string& floorName) {
    // Floor names are always red.
    addRun(text, floorName, 255, 0, 0);
}

std::unique_ptr<RichText> aboutResident(int textId, const CitizenInfo& resident) {
    auto rich = message(Utils::getInfoText(textId, resident.getName()));
    addNameRun(*rich, resident);
    return rich;
}

std::unique_ptr<RichText> aboutResidentAndFloor(int textId, const CitizenInfo& resident,
                                                const std::string& floorName) {
    // The floor name fills the entry after the resident's name, and its run follows the name run.
    auto rich = message(Utils::getInfoText(textId, resident.getName(), floorName));
    addNameRun(*rich, resident);
    addFloorRun(*rich, floorName);
    return rich;
}

std::unique_ptr<RichText> tipAboutResident(int textId, const CitizenInfo& resident) {
    auto rich = tip(Utils::getInfoText(textId, resident.getName()));
    addNameRun(*rich, resident);
    return rich;
}

} // namespace ResidentText
