#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// One resident of the tower, made from a template of the resident table.
// Its id is the template id: category = id / 10000, gender = id % 2.
class CitizenInfo {
public:
    explicit CitizenInfo(int citizenId);
    // Releases its id from the used ids.
    ~CitizenInfo();
    CitizenInfo(const CitizenInfo&) = delete;
    CitizenInfo& operator=(const CitizenInfo&) = delete;

    int getCategory() const { return citizenId / 10000; }
    int getSocialType() const { return socialType; }
    void setSocialType(int type) { socialType = type; }
    // Sets the friend id and takes the friend's names from the friend lists.
    void setFriendId(const std::string& id);
    // The friend's name, else the template's.
    std::string getName() const;
    bool isEmployed() const;
    bool isDreamJob() const;
    // The staff bonus shown on the resident card for position 0, 1 or 2.
    double getAddition(int position) const;
    // The kind the view draws: 1 famous, 2 friend, 3-7 by template range.
    int getCitizenType() const;
    // 1 (with an error line) on the first inconsistency, else 0.
    int check() const;
    // Appends the numbers of a ","-separated text to decoration.
    void parseDecoration(const std::string& text);

    // Whether residents are made from that template: templates up to 10000
    // are faces of elevator visitors, never residents.
    static bool isResidentTemplate(int id) { return id > 10000; }
    // A free template id of that category, marked used; 0 when none is free.
    static int getNewCitizenId(int category);
    static bool isCitizenIdFree(int id);
    // 1 + the number of leading thresholds not above a draw of 0..999.
    static int getRecruitCategory(const std::vector<int>& thresholds, int buttonId);
    // The applicants of one advertisement of that recruit button.
    static void recruitCitizens(std::vector<std::unique_ptr<CitizenInfo>>& out, int buttonId);
    // A resident of a random ordinary template of that gender; nullptr when
    // the table has none.
    static CitizenInfo* newRandomCitizen(int gender);

    std::string friendName;
    std::string friendWeiboName;
    std::map<int, int> randomTime; // drop kind -> unix time of its last drop
    int socialType = 0;
    int addType = 0;
    int citizenId = 0;
    int homeId = 0;
    int shopId = 0;
    int level = 0;
    std::string name;
    int dreamId = 0;
    bool reward = false;
    int citizenPosition = 3; // 0 manager, 1 buyer, 2 seller, 3 none
    std::vector<int> value;  // skill values manager, buyer, seller
    std::vector<int> decoration;
    std::string friendId;
    int gender = 0;
};
