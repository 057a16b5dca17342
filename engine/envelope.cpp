#include "engine/channel_state.h"
#include "engine/modulation.h"
#include "module/xm_module.h"

// A stored point value above 64 acts as 64: FinalVolume's 32-bit product is sized for 0..64.
static const int32_t MaxEnvelopePointValue = 64;
// A loop start at or past the point count is taken up to here: the step after
// the jump reads the next stored point, and the twelfth is the last one stored.
static const int32_t LastLoopStart = XmEnvelopePoints - 2;

int32_t EnvelopePointLimit(uint8_t storedCount)
{
    return storedCount > XmEnvelopePoints ? (int32_t)XmEnvelopePoints : storedCount;
}

int32_t EnvelopePointValue(uint16_t storedValue)
{
    return storedValue > MaxEnvelopePointValue ? MaxEnvelopePointValue : storedValue;
}

// The fields of one envelope, of the channel and of the instrument, side by side.
struct EnvelopeView {
    int32_t* tick;
    int32_t* point;
    int32_t* slope;
    int32_t* value;
    int32_t* output;
    uint8_t* ended;
    const XmEnvelopePoint* points;
    int32_t pointCount;
    uint8_t sustainPoint, loopStart, loopEnd, type;
    uint8_t updateBit;
};

static EnvelopeView ViewEnvelope(ChannelState* c, const XmInstrument* i, EnvelopeKind kind)
{
    if (kind == VolumeEnvelope)
        return {&c->volumeEnvelopeTick, &c->volumeEnvelopePoint, &c->volumeEnvelopeSlope,
                &c->volumeEnvelopeValue, &c->volumeEnvelopeOutput, &c->volumeEnvelopeEnded,
                i->volumeEnvelope, EnvelopePointLimit(i->volumePointCount),
                i->volumeSustainPoint, i->volumeLoopStart, i->volumeLoopEnd, i->volumeType, UpdateVolume};
    return {&c->panningEnvelopeTick, &c->panningEnvelopePoint, &c->panningEnvelopeSlope,
            &c->panningEnvelopeValue, &c->panningEnvelopeOutput, &c->panningEnvelopeEnded,
            i->panningEnvelope, EnvelopePointLimit(i->panningPointCount),
            i->panningSustainPoint, i->panningLoopStart, i->panningLoopEnd, i->panningType, UpdatePanning};
}

static int32_t X(const EnvelopeView& e, int32_t point) { return e.points[point].x; }
static int32_t Y(const EnvelopeView& e, int32_t point) { return EnvelopePointValue(e.points[point].y); }

void StepEnvelope(ChannelState* channel, const XmInstrument* instrument, EnvelopeKind kind)
{
    const EnvelopeView e = ViewEnvelope(channel, instrument, kind);
    channel->updateFlags |= e.updateBit;
    if (*e.ended)
        return;
    int32_t p = *e.point;
    if (p < 0 || p >= e.pointCount) {
        *e.output = *e.value >> EnvelopeFractionBits;
        ++*e.tick;
        return;
    }
    if (*e.tick != X(e, p)) {
        *e.value = WrapTo32Bits((int64_t)*e.value + *e.slope);
        *e.output = *e.value >> EnvelopeFractionBits;
        ++*e.tick;
        return;
    }
    // Point p is reached. A loop start past the point count reads the stored
    // points there, all twelve of which the instrument holds.
    if ((e.type & EnvelopeLoop) && p == e.loopEnd && (e.loopStart < e.pointCount || e.loopStart <= LastLoopStart)) {
        p = e.loopStart;
        *e.point = p;
        *e.tick = X(e, p);
    }
    *e.output = Y(e, p);
    // The last point, or one whose successor lies earlier: the value holds from here on.
    if (p == e.pointCount - 1 || X(e, p + 1) < X(e, p)) {
        ++*e.ended;
        return;
    }
    if ((e.type & EnvelopeSustain) && p == e.sustainPoint && channel->keyOff == 0)
        return;
    const int32_t width = X(e, p + 1) - X(e, p);
    const int32_t rise = (Y(e, p + 1) - Y(e, p)) * (1 << EnvelopeFractionBits);
    *e.point = p + 1;
    *e.value = Y(e, p) * (1 << EnvelopeFractionBits);
    *e.slope = width == 0 ? 0 : rise / width;
    *e.output = *e.value >> EnvelopeFractionBits;
    ++*e.tick;
}
