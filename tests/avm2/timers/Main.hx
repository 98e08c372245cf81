// Timers on the player's clock: a timeout with arguments, an interval cleared by its third call,
// a timeout cleared before it is due, and getTimer on the same clock.
class Main {
    static var ticks = 0;
    static var every:Dynamic;

    static function out(v:Dynamic) {
        untyped __global__["trace"](v);
    }

    static function main() {
        var setTimeout:Dynamic = untyped __global__["flash.utils.setTimeout"];
        var setInterval:Dynamic = untyped __global__["flash.utils.setInterval"];
        var clearTimeout:Dynamic = untyped __global__["flash.utils.clearTimeout"];
        var clearInterval:Dynamic = untyped __global__["flash.utils.clearInterval"];
        var getTimer:Dynamic = untyped __global__["flash.utils.getTimer"];
        setTimeout(function(a, b) out("timeout " + a + b + " at " + getTimer()), 250, "x", 7);
        every = setInterval(function() {
            ticks++;
            out("interval " + ticks + " at " + getTimer());
            if (ticks == 3) clearInterval(every);
        }, 100);
        var never = setTimeout(function() out("never"), 50);
        clearTimeout(never);
        out("ids " + (every > 0) + " " + (never != every));
    }
}
