// QKDTree: the game's KD tree over boxes, so that "what overlaps this box" stays cheap with hundreds
// of pawns, vehicles or AI blocking components. The game state rebuilds its trees from scratch (the
// pawn and vehicle trees every frame), so the tree is built once from a list of entries and then only
// queried; it is never updated in place.
//
//   QKDTree<AQPawn> tree;
//   tree.Empty();
//   for (AQPawn* pawn : pawns) tree.Add(pawn->GetCapsuleBoundingBox(), pawn);
//   tree.Build(3);
//   TArray<AQPawn*> found;
//   tree.Query(found, searchBox);
//
// Building: a node with more than LeafSize entries splits them at the median along its axis (the root
// on y, its children on z, then x, and so on), found by a randomised quickselect that draws from
// FMath::Rand; smaller ranges are leaves. A query returns the payload of every entry whose box
// overlaps the query box, touching faces included, in tree order. The tree does not own its payloads.
// Game thread only (the build advances the shared random generator).
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Box.h"

// One node of a QKDTree. Child indices of 0 mean none (index 0 is the root), so a node with both
// children 0 is a leaf.
struct FQKDTreeNode
{
    int32 Left = 0;  // index of the left child in NodeArray
    int32 Right = 0;  // index of the right child in NodeArray
    int32 Parent = INDEX_NONE;  // index of the parent in NodeArray; INDEX_NONE for the root
    int32 First = 0;  // first entry of the node's range in Leafs
    int32 Count = 0;  // entries in the range
    float Split = 0.f;  // centre, along the split axis, of the median entry (the right child's lowest); 0 for a leaf
    FBox Bounds;  // union of the children's bounds, or of the valid entry boxes of a leaf

    bool IsLeaf() const { return Left == 0 && Right == 0; }
};

// The untyped tree; QKDTree<T> below is the face game code uses.
class FQKDTreeCore
{
public:
    // Ranges of at most this many entries are leaves: a tree of up to 64 entries is one leaf.
    static constexpr int32 LeafSize = 64;
    // The game splits on x, y and z.
    static constexpr int32 DefaultAxes = 3;

    struct FEntry
    {
        FBox Box;  // tested against query boxes whether or not it is valid
        void* Payload = nullptr;
    };

    // building
    // Drops every entry and node, releasing their memory; the tree answers nothing until rebuilt.
    void Empty();
    // The same, keeping the memory for the next build: what a rebuild every frame wants.
    void Reset();
    // numAxes: how many of x, y, z the splits cycle through (1 to 3; anything else is reported and
    // taken as 3). Reorders the entries.
    void Build(int32 numAxes = DefaultAxes);

    // inspection
    int32 NumEntries() const { return Leafs.Num(); }
    const TArray<FQKDTreeNode>& GetNodes() const { return NodeArray; }
    const TArray<FEntry>& GetEntries() const { return Leafs; }
    int32 GetNumAxes() const { return m_numAxes; }

protected:
    // The typed face passes its payloads through these.
    // Entries added after a Build are found only after the next Build.
    void AddEntry(const FBox& box, void* payload);
    // Calls visit(context, payload) for every entry whose box overlaps box, in tree order.
    using FVisitPayload = void (*)(void* context, void* payload);
    void QueryPayloads(const FBox& box, FVisitPayload visit, void* context) const;

    TArray<FQKDTreeNode> NodeArray;
    TArray<FEntry> Leafs;  // the entries; a node's range is First..First+Count-1
    TArray<FEntry> LeafsBuffer;  // scratch of the selection step

private:
    // Four boxes, one coordinate to a row, tested against a query box at once.
    struct FBoxQuad
    {
        float MinX[4], MinY[4], MinZ[4], MaxX[4], MaxY[4], MaxZ[4];
    };
    // What a query reads of a leaf: its entries sorted into sixteen quads of up to four, close
    // together in space, each quad under its bounds, so a query box tests the leaf's quad bounds and
    // then only the quads they let through. Slot maps a quad lane back to the entry's place in the leaf.
    struct FLeafQuads
    {
        FBoxQuad Bounds[4];     // quad q's bounds in lane q % 4 of Bounds[q / 4]
        FBoxQuad Entries[16];   // quad q's entry boxes
        uint8 Slot[64];
        uint16 QuadLanes = 0;   // a set bit per quad in use
        uint8 EntryLanes[16] = {};  // per quad, a set bit per lane in use
    };
    struct FQueryBox;

    // Makes the node of Leafs[first, first+count), and its children when the range is over LeafSize;
    // returns its index. axis is the parent's: the node splits on the next one.
    int32 Split(int32 parent, int32 axis, int32 first, int32 count);
    // Reorders Leafs[first, first+count) so that its first k entries have centres, along the axis,
    // not above those of the others.
    void Select(int32 axis, int32 first, int32 count, int32 k);
    // The smallest centre, along the axis, of Leafs[first, first+count).
    float MedianCentre(int32 axis, int32 first, int32 count) const;
    void BuildLeafQuads();
    void QueryNode(int32 nodeIndex, const FQueryBox& box, FVisitPayload visit, void* context) const;
    void QueryLeaf(const FQKDTreeNode& leaf, const FLeafQuads& quads, const FQueryBox& box, FVisitPayload visit, void* context) const;

    int32 m_numAxes = DefaultAxes;
    TArray<FLeafQuads> m_leafQuads;
    TArray<int32> m_leafOfNode;  // per node: its index in m_leafQuads, INDEX_NONE for an inner node
};

// The tree for one payload type; it holds T pointers and never owns them.
template <typename T>
class QKDTree : public FQKDTreeCore
{
public:
    // Entries added after a Build are found only after the next Build.
    void Add(const FBox& box, T* payload) { AddEntry(box, const_cast<void*>(static_cast<const void*>(payload))); }

    // Appends the payload of every entry whose box overlaps box, in tree order. It never empties
    // outPayloads, so a caller may gather from several trees into one list.
    void Query(TArray<T*>& outPayloads, const FBox& box) const
    {
        QueryPayloads(box, [](void* context, void* payload) { static_cast<TArray<T*>*>(context)->Add(static_cast<T*>(payload)); }, &outPayloads);
    }

    T* GetPayload(int32 entryIndex) const { return static_cast<T*>(Leafs[entryIndex].Payload); }
};
