#pragma once

#include <memory>
#include <string>

class CitizenInfo;
class RichText;

// The styled messages of the resident, house and elevator boxes: a text
// from the text table with its "%" filled in, and coloured runs over the
// words that matter (a resident's name in the colour of its kind, a floor's
// name in red).
namespace ResidentText {

// A confirmation's message: the default font and colour.
std::unique_ptr<RichText> message(const std::string& text);
// A passing tip: font size 12, white.
std::unique_ptr<RichText> tip(const std::string& text);
// A run over the words in that colour, at the message's font size.
void addRun(RichText& text, const std::string& words, int r, int g, int b);
// A run over the resident's display name in the name colour of its category.
void addNameRun(RichText& text, const CitizenInfo& resident);
// A run over a floor's name in red.
void addFloorRun(RichText& text, const std::string& floorName);

// Text id with "%" -> the resident's name, as a confirmation with the name run.
std::unique_ptr<RichText> aboutResident(int textId, const CitizenInfo& resident);
// Text id with "%" -> the resident's name, then the floor's name; the name run and the red floor run.
std::unique_ptr<RichText> aboutResidentAndFloor(int textId, const CitizenInfo& resident,
                                                const std::string& floorName);
// Text id with "%" -> the resident's name, as a white tip of size 12 with the name run.
std::unique_ptr<RichText> tipAboutResident(int textId, const CitizenInfo& resident);

} // namespace ResidentText
