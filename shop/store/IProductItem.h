#pragma once
// What a product row asks of the list that owns it (the shop screen or the gift popup).

class IProductItem {
public:
    virtual ~IProductItem() = default;
    // Gives one piece of the asset (the gift popup; the shop does nothing).
    virtual void Send(int asset) = 0;
    virtual void Buy(int product) = 0;
    virtual void Preview(int asset) = 0;
    virtual void Preview(int group, int asset) = 0;
    // The pieces of the asset the player holds; -1 when unknown.
    virtual int GetAssetCount(int id) = 0;
    // Whether product rows offer giving instead of buying (the gift popup).
    virtual bool IsGiftOwner() const { return false; }
};
