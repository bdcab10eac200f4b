#pragma once

namespace analytics {

// What a long computation tells whoever watches it, on the caller's thread
// only: two positions, each a whole number from 0 to 100. The pricer moves
// the outer one once per pass and the inner one once per payment date; the
// discount-curve tabulation moves only the outer one.
class ProgressObserver {
  public:
    virtual void setOuterPosition(int position) = 0;
    virtual void setInnerPosition(int position) = 0;

  protected:
    ~ProgressObserver() = default;
};

}  // namespace analytics
