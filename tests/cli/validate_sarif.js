// Validates a SARIF log against the SARIF 2.1.0 schema that the SARIF multitool's package
// carries: node validate_sarif.js TOOLS_FOLDER LOG. Exit 0 valid, 1 invalid (the errors on
// standard output), 2 when the validator or the schema cannot be had.
const path = require("path");
const fs = require("fs");
const tools = path.join(process.argv[2], "node_modules");
let Ajv2020, addFormats, schema;
try {
  Ajv2020 = require(path.join(tools, "ajv/dist/2020"));
  addFormats = require(path.join(tools, "ajv-formats"));
  schema = JSON.parse(fs.readFileSync(
      path.join(tools, "@microsoft/sarif-multitool-linux/sarif-2.1.0.json"), "utf8"));
} catch (e) {
  console.log("validator missing: " + e.message);
  process.exit(2);
}
const ajv = new Ajv2020({allErrors: true, strict: false});
addFormats(ajv);
const validate = ajv.compile(schema);
const log = JSON.parse(fs.readFileSync(process.argv[3], "utf8"));
if (!validate(log)) {
  console.log(JSON.stringify(validate.errors, null, 1));
  process.exit(1);
}
console.log("valid");
