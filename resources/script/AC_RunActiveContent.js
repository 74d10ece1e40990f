// Writes a Flash movie into the page where it is called:
//   AC_FL_RunContent('width', '640', 'height', '480', 'src', 'show', 'movie', 'show', ...)
// takes name and value pairs and writes the equivalent <object> element (for browsers
// with the ActiveX control) holding an <embed> element (for the plug-in). 'src' and
// 'movie' name the movie without its extension; ".swf" is added. Values are written
// HTML-escaped, so a page cannot be broken by a value.

var AC_FL_ClassId = "clsid:D27CDB6E-AE6D-11cf-96B8-444553540000";
var AC_FL_MimeType = "application/x-shockwave-flash";

function AC_EscapeHtml(text) {
  return String(text)
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;")
    .replace(/'/g, "&#39;");
}

function AC_AddSwfExtension(name) {
  name = String(name);
  return /\.swf$/i.test(name) ? name : name + ".swf";
}

// Splits the pairs into the object's attributes, its parameters and the embed's attributes.
function AC_FL_GetArgs(args) {
  var result = { objAttrs: {}, params: {}, embedAttrs: {} };
  for (var i = 0; i + 1 < args.length; i += 2) {
    var name = String(args[i]).toLowerCase();
    var value = args[i + 1];
    switch (name) {
      case "codebase":
      case "classid":
        result.objAttrs[name] = value;
        break;
      case "width":
      case "height":
      case "align":
      case "id":
      case "name":
        result.objAttrs[name] = value;
        result.embedAttrs[name] = value;
        break;
      case "src":
        result.embedAttrs.src = AC_AddSwfExtension(value);
        break;
      case "movie":
        result.params.movie = AC_AddSwfExtension(value);
        break;
      case "pluginspage":
      case "type":
        result.embedAttrs[name] = value;
        break;
      default:
        result.params[name] = value;
        result.embedAttrs[name] = value;
    }
  }
  if (!result.objAttrs.classid) result.objAttrs.classid = AC_FL_ClassId;
  if (!result.embedAttrs.type) result.embedAttrs.type = AC_FL_MimeType;
  return result;
}

function AC_Attributes(attrs) {
  var text = "";
  for (var name in attrs) text += " " + name + '="' + AC_EscapeHtml(attrs[name]) + '"';
  return text;
}

function AC_FL_Markup(args) {
  var parts = AC_FL_GetArgs(args);
  var html = "<object" + AC_Attributes(parts.objAttrs) + ">";
  for (var name in parts.params)
    html += '<param name="' + AC_EscapeHtml(name) + '" value="' + AC_EscapeHtml(parts.params[name]) + '">';
  html += "<embed" + AC_Attributes(parts.embedAttrs) + "></embed></object>";
  return html;
}

function AC_FL_RunContent() {
  document.write(AC_FL_Markup(arguments));
}
