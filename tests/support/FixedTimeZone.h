// Makes date and time texts known in advance: sets the time zone TZ and the "C" locale for
// the lifetime of the object, then puts the previous time zone back.
#pragma once

#include <string>

namespace sarnaby::test {

class FixedTimeZone {
  public:
    explicit FixedTimeZone(const char* zone = "UTC");
    ~FixedTimeZone();
    FixedTimeZone(const FixedTimeZone&) = delete;
    FixedTimeZone& operator=(const FixedTimeZone&) = delete;

    // Changes the zone while the object lives.
    static void Use(const char* zone);

  private:
    bool hadZone_ = false;
    std::string oldZone_;
};

} // namespace sarnaby::test
