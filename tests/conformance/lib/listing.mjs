// An action block as lines of the test compiler's raw-action syntax (tools/asc): one action
// a line, function bodies, with blocks and try blocks inside braces and indented, jumps as
// byte offsets. Read with avm1-parser; block sizes are taken from the bytes.
import { Avm1Parser } from "avm1-parser";
import { ActionType } from "avm1-types/action-type";
import { PushValueType } from "avm1-types/push-value-type";

const u16 = (b, p) => b[p] | (b[p + 1] << 8);

function actionName(type) {
  const name = ActionType[type];
  return (name[0].toLowerCase() + name.slice(1)).replace("Url", "URL");
}

function number(v) {
  if (Number.isNaN(v)) return "NaN";
  if (!Number.isFinite(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (Object.is(v, -0)) return "-0.0";
  return Number.isInteger(v) && Math.abs(v) < 1e21 ? v.toFixed(1) : String(v);
}

function pushValue(v) {
  switch (v.type) {
    case PushValueType.Boolean: return String(v.value);
    case PushValueType.Constant: return `c:${v.value}`;
    case PushValueType.Float32: return `f:${number(v.value)}`;
    case PushValueType.Float64: return number(v.value);
    case PushValueType.Null: return "null";
    case PushValueType.Register: return `r:${v.value}`;
    case PushValueType.Sint32: return String(v.value);
    case PushValueType.String: return JSON.stringify(v.value);
    case PushValueType.Undefined: return "undefined";
  }
  return "?";
}

const flagNames = [
  ["preloadThis", "preloadThis"], ["suppressThis", "suppressThis"],
  ["preloadArguments", "preloadArguments"], ["suppressArguments", "suppressArguments"],
  ["preloadSuper", "preloadSuper"], ["suppressSuper", "suppressSuper"],
  ["preloadRoot", "preloadRoot"], ["preloadParent", "preloadParent"], ["preloadGlobal", "preloadGlobal"],
];

// The text of one action (without a block's opening brace).
function describe(a, bytes, p) {
  const name = actionName(a.action);
  switch (a.action) {
    case ActionType.Push: return `push ${a.values.map(pushValue).join(", ")}`;
    case ActionType.ConstantPool: return `constantPool ${a.pool.map((s) => JSON.stringify(s)).join(", ")}`.trimEnd();
    case ActionType.Jump:
    case ActionType.If: return `${name} ${a.offset}`;
    case ActionType.GotoFrame: return `gotoFrame ${a.frame}`;
    case ActionType.GotoLabel: return `gotoLabel ${JSON.stringify(a.label)}`;
    case ActionType.GetUrl: return `getURL ${JSON.stringify(a.url)}, ${JSON.stringify(a.target)}`;
    case ActionType.GetUrl2: {
      const words = [["", "get", "post"][a.method], a.loadTarget ? "target" : "", a.loadVariables ? "variables" : ""];
      return ["getURL2", ...words.filter(Boolean)].join(" ");
    }
    case ActionType.GotoFrame2: {
      const hasBias = (bytes[p + 3] & 2) !== 0;
      return `gotoFrame2 ${a.play ? "play" : "stop"}${hasBias ? ` bias ${a.sceneBias}` : ""}`;
    }
    case ActionType.StoreRegister: return `storeRegister ${a.register}`;
    case ActionType.SetTarget: return `setTarget ${JSON.stringify(a.targetName)}`;
    case ActionType.StrictMode: return `strictMode ${a.isStrict ? 1 : 0}`;
    case ActionType.WaitForFrame: return `waitForFrame ${a.frame}, ${a.skip}`;
    case ActionType.WaitForFrame2: return `waitForFrame2 ${a.skip}`;
    case ActionType.DefineFunction:
      return `function ${JSON.stringify(a.name)} (${a.parameters.join(", ")})`;
    case ActionType.DefineFunction2: {
      const params = a.parameters.map((q) => (q.register ? `r:${q.register} ${q.name}` : q.name));
      const flags = flagNames.filter(([key]) => a[key]).map(([, word]) => word);
      return [`function2 ${JSON.stringify(a.name)} (${params.join(", ")}) registers ${a.registerCount}`, ...flags].join(" ");
    }
    case ActionType.With: return "with";
    case ActionType.Try: return "try";
    case ActionType.Raw: {
      const data = Array.from(a.data, (b) => `0x${b.toString(16).padStart(2, "0")}`);
      return [`raw 0x${a.code.toString(16)}`, ...data].join(" ");
    }
  }
  return name;
}

export function listActions(bytes) {
  const parser = new Avm1Parser(bytes);
  const lines = [];
  // Open blocks: each boundary is {at, text, closes}; the innermost block's next one on top.
  const boundaries = [];
  let depth = 0;
  const indent = () => "  ".repeat(depth);
  let p = 0;
  while (p < bytes.length) {
    while (boundaries.length && boundaries.at(-1).at <= p) {
      const b = boundaries.pop();
      depth--;
      lines.push(indent() + b.text + (b.at < p ? ` (block ends at ${b.at}, inside an action)` : ""));
      if (!b.closes) depth++;
    }
    const code = bytes[p];
    if (code === 0) break;
    const length = code < 0x80 ? 1 : 3 + u16(bytes, p + 1);
    const a = parser.readAt(p);
    const text = describe(a, bytes, p);
    const start = p + length;
    const open = (sizes) => {
      // sizes: [[size, text at its end, closes]...] in order
      lines.push(`${indent()}${text} {`);
      depth++;
      let at = start;
      const events = sizes.map(([size, after, closes]) => ({ at: (at += size), text: after, closes }));
      for (const e of events.reverse()) if (e.text !== null) boundaries.push(e);
    };
    if (a.action === ActionType.DefineFunction || a.action === ActionType.DefineFunction2) {
      open([[a.bodySize, "}", true]]);
    } else if (a.action === ActionType.With) {
      open([[a.size, "}", true]]);
    } else if (a.action === ActionType.Try) {
      const flags = bytes[p + 3];
      const [trySize, catchSize, finallySize] = [u16(bytes, p + 4), u16(bytes, p + 6), u16(bytes, p + 8)];
      const target = flags & 4 ? `r:${bytes[p + 10]}` : JSON.stringify(a.catch?.target.target ?? "");
      // A block without its flag and without bytes is left out; with bytes it still shows.
      const part = (flag, size, text, none) => (flag ? text : size ? none : null);
      const parts = [[trySize, part(flags & 1, catchSize, `} catch ${target} {`, "} catch none {"), false]];
      parts.push([catchSize, part(flags & 2, finallySize, "} finally {", "} finally none {"), false]);
      parts.push([finallySize, "}", true]);
      open(parts);
    } else {
      lines.push(indent() + text);
    }
    p += length;
  }
  while (boundaries.length) {
    const b = boundaries.pop();
    depth--;
    lines.push(indent() + b.text);
    if (!b.closes) depth++;
  }
  return lines;
}
